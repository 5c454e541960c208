/*
 * Decides from a popup's stored schedule whether it is due, and moves the schedule on when it is.
 * The first call stores now plus the first waiting time and counts as due. Later calls are due
 * only once the stored date has passed; they then advance the step index and store the next date,
 * repeat the last waiting time, or set the disable flag. A due popup also pushes each dependent
 * popup's next date out to at least now plus the spacing. Every call past the disable check
 * synchronises the defaults.
 */
#include "catalogue/ShowWindow.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "catalogue/ShowWindowKeys.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"

namespace tesvane {

namespace {

constexpr double kSecondsPerHour = 3600.0;

// Whole hours: the first entry and the repeated last entry drop their fractions.
double wholeHours(double hours) { return std::trunc(hours); }

}  // namespace

std::string ShowWindow::getNextDateName(const std::string& name) {
  return ShowWindowKeys::key(ShowWindowKeys::nextDate, name);
}

std::string ShowWindow::getDisableIncrementKey(const std::string& name) {
  return ShowWindowKeys::key(ShowWindowKeys::disableIncrementKey, name);
}

bool ShowWindow::showWindowWithName(const std::string& name, const std::vector<double>& timeArray,
                                    bool repeatLastTime,
                                    const std::optional<std::vector<std::string>>& dependencyNames,
                                    std::int64_t dependencyTime) {
  // A schedule without entries has no waiting time to apply: never due, nothing written.
  if (timeArray.empty()) return false;

  auto& defaults = foundation::UserDefaults::standard();
  const foundation::Date now = foundation::Date::now();
  const std::string disableKey = ShowWindowKeys::key(ShowWindowKeys::disable, name);
  const std::string countKey = ShowWindowKeys::key(ShowWindowKeys::count, name);
  const std::string nextDateKey = getNextDateName(name);
  const std::string incrementKey = getDisableIncrementKey(name);

  // The disable flag is read only for non-repeating schedules, so a repeating schedule never stops
  // being offered.
  if (!repeatLastTime && defaults.boolForKey(disableKey)) return false;

  std::optional<foundation::Date> nextDate = defaults.dateForKey(nextDateKey);
  std::int64_t index = defaults.integerForKey(countKey);
  if (index < 0) {
    foundation::print("ShowWindow: step index of " + name + " was negative; starting from the first step");
    index = 0;
  }

  // With no stored date the popup is due at once, and the step index is neither advanced nor
  // written.
  if (!nextDate) {
    defaults.setObject(now.dateByAddingTimeInterval(wholeHours(timeArray.front()) * kSecondsPerHour),
                       nextDateKey);
  } else if (*nextDate > now) {
    defaults.synchronize();
    return false;
  } else {
    // A dependent whose first date was set by another popup (see below) keeps its step on its
    // first due call: the flag is cleared instead of the index advancing.
    if (defaults.boolForKey(incrementKey)) {
      defaults.setBool(false, incrementKey);
    } else if (index < std::numeric_limits<std::int64_t>::max()) {
      // A stored index can be anything; at the top it is past every schedule already.
      ++index;
    }
    const auto steps = static_cast<std::int64_t>(timeArray.size());
    // For example, {24, 48} without repeat is due on the first call with the next date in 24 h,
    // then at step 1 with the next date in 48 h; then index 2 sets the disable flag and the call
    // is still due, so the popup shows three times.
    if (index < steps) {
      defaults.setObject(
          now.dateByAddingTimeInterval(timeArray[static_cast<std::size_t>(index)] * kSecondsPerHour),
          nextDateKey);
      defaults.setInteger(index, countKey);
    } else if (repeatLastTime) {
      defaults.setObject(now.dateByAddingTimeInterval(wholeHours(timeArray.back()) * kSecondsPerHour),
                         nextDateKey);
      defaults.setInteger(index, countKey);
    } else {
      defaults.setBool(true, disableKey);
      defaults.setInteger(index, countKey);
    }
  }

  // Dependents are only pushed later, never pulled earlier. A date already at least
  // `dependencyTime` seconds away stays as it is, and a dependent without a date also gets the
  // flag that holds back its first advance.
  if (dependencyNames) {
    const double spacing = static_cast<double>(dependencyTime);
    for (const auto& dependent : *dependencyNames) {
      const std::string dependentNextKey = getNextDateName(dependent);
      std::optional<foundation::Date> dependentNext = defaults.dateForKey(dependentNextKey);
      if (!dependentNext) {
        defaults.setObject(now.dateByAddingTimeInterval(spacing), dependentNextKey);
        defaults.setBool(true, getDisableIncrementKey(dependent));
      } else if (dependentNext->timeIntervalSinceDate(now) < spacing) {
        defaults.setObject(now.dateByAddingTimeInterval(spacing), dependentNextKey);
      }
    }
  }

  defaults.synchronize();
  return true;
}

}  // namespace tesvane
