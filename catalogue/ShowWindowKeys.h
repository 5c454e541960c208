#pragma once
#include <string>

namespace tesvane {

// The user-defaults keys that hold one popup's schedule; each is a format filled with the popup name.
class ShowWindowKeys {
 public:
  static constexpr const char* disable = "%@_disable";
  static constexpr const char* count = "%@_count";
  static constexpr const char* nextDate = "%@_nextDate";
  static constexpr const char* disableIncrementKey = "%@_disableIncrementKey";

  // `format` with its "%@" replaced by `name`.
  static std::string key(const char* format, const std::string& name);
};

}  // namespace tesvane
