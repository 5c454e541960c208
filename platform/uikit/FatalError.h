#pragma once
#include <string>

namespace uikit {

// A programming or packaging error (an unknown interface file, an unregistered cell): says so on the
// console and on standard error, then aborts.
[[noreturn]] void fatalError(const std::string& message);

}  // namespace uikit
