/*
 * Calls a named server function by POSTing the parameters to its percent-encoded path, then
 * unwraps the "result" member of the answer.
 */
#include "platform/parse/Cloud.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/Url.h"
#include "platform/parse/Parse.h"
#include "platform/parse/ParseError.h"

namespace parse {

void Cloud::callFunctionInBackground(const std::string& name, const foundation::Value::Dictionary& parameters,
                                     Callback callback) {
  Parse::perform("POST", "functions/" + foundation::percentEncode(name), "", foundation::Value(parameters),
                 [callback = std::move(callback)](std::optional<foundation::Value> answer,
                                                  std::optional<foundation::Error> error) {
                   // Without a callback the answer is dropped.
                   if (!callback) return;
                   // Errors pass through unchanged, with no result.
                   if (error) return callback(std::nullopt, error);
                   // A function that returns nothing answers without a "result".
                   const foundation::Value* result = answer ? answer->find("result") : nullptr;
                   // A missing answer and a missing "result" both become an empty Value with no
                   // error.
                   callback(result ? *result : foundation::Value(), std::nullopt);
                 });
}

}  // namespace parse
