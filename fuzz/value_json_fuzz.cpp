// Any text the JSON decoder accepts must survive our own encoder: decoding what we wrote gives the same
// value (compact and pretty), and writing it again gives the same text, so kinds (integer against double,
// dates, data, the server's opaque kinds) are kept too, not only values that compare equal.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/foundation/Value.h"

using foundation::Value;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Value::Parsed first = Value::fromJson(text);
  FUZZ_CHECK(first.value.has_value() != first.error.has_value(),
             "a value or an error, never both or neither");
  if (!first) {
    FUZZ_CHECK(!first.error->localizedDescription.empty(), "a refusal says why");
    return 0;
  }
  const std::string compact = first.value->toJson();
  const Value::Parsed second = Value::fromJson(compact);
  FUZZ_CHECK(second, "our own text is refused: " + compact.substr(0, 200) + " -> " +
                         (second.error ? second.error->localizedDescription : std::string()));
  FUZZ_CHECK(*second.value == *first.value, "decode(encode(v)) != v for " + compact.substr(0, 200));
  const std::string again = second.value->toJson();
  FUZZ_CHECK(again == compact, "the text changed on the way round:\n  " + compact.substr(0, 200) + "\n  " +
                                   again.substr(0, 200));

  const Value::Parsed pretty = Value::fromJson(first.value->toJson(true));
  FUZZ_CHECK(pretty && pretty.value->toJson() == compact, "the pretty form reads back differently");
  return 0;
}
