#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// Decodes a form-style query component ('+' counts as a space); malformed escapes stay as written, so a fake
// server can read whatever a client sent. Encoding is foundation::percentEncode.
std::string percentDecode(std::string_view text);
// "a=1&b=x%20y" -> {{"a","1"},{"b","x y"}}, in order.
std::vector<std::pair<std::string, std::string>> parseQueryString(std::string_view query);

}  // namespace net
