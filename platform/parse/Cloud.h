#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace parse {

// Cloud functions of the server.
class Cloud {
 public:
  using Callback =
      std::function<void(std::optional<foundation::Value> result, std::optional<foundation::Error> error)>;
  // The callback runs once on main with the function's "result", or an error (a failing function gives 141
  // or the code it chose).
  static void callFunctionInBackground(const std::string& name,
                                       const foundation::Value::Dictionary& parameters, Callback callback);
};

}  // namespace parse
