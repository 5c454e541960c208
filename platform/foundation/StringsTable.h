#pragma once
#include <map>
#include <optional>
#include <string>

namespace foundation {

// A localized strings table: `"key" = "value";` lines with `/* */` and `//` comments and backslash escapes
// (\" \\ \n \t \r \U0041), or a JSON object of strings. A syntax error is printed with its line; the entries
// before it are kept.
class StringsTable {
 public:
  static std::map<std::string, std::string> parse(const std::string& text, const std::string& sourceName);
  // None when the file cannot be read.
  static std::optional<std::map<std::string, std::string>> load(const std::string& path);
};

}  // namespace foundation
