#pragma once
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace firebase {

// One value of the last activation. An absent or never-fetched key has neither form (not the empty text).
// `numberValue` is present only when the whole text reads as a number; it is an integer Value when the text
// is a whole number in the 64-bit range, otherwise a double.
struct RemoteConfigValue {
  std::optional<std::string> stringValue;
  std::optional<foundation::Value> numberValue;
};

}  // namespace firebase
