#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tesvane {

// Decides whether a named popup is due now. Each name has a schedule of waiting times in hours kept in the
// standard user defaults (see ShowWindowKeys), so schedules survive restarts. Class operations only.
class ShowWindow {
 public:
  ShowWindow() = delete;

  // YES when the popup is due now (and moves its schedule on); NO otherwise. `timeArray` holds waiting times
  // in hours; `dependencyNames` are popups pushed back to at least now + `dependencyTime` seconds when this
  // one is due. An empty schedule is never due.
  static bool showWindowWithName(const std::string& name, const std::vector<double>& timeArray,
                                 bool repeatLastTime,
                                 const std::optional<std::vector<std::string>>& dependencyNames,
                                 std::int64_t dependencyTime);

  static std::string getNextDateName(const std::string& name);
  static std::string getDisableIncrementKey(const std::string& name);
};

}  // namespace tesvane
