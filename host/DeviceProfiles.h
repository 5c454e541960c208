#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/DeviceProfile.h"

namespace tesvane::host {

// The simulated devices the host can run as, chosen with --device.
class DeviceProfiles {
 public:
  static const std::vector<uikit::DeviceProfile>& all();
  static const uikit::DeviceProfile& defaultProfile();
  // By name, ignoring letter case, blanks and punctuation ("iphone-x", "iPad Pro 12.9\""); a name whose
  // brackets are left out matches too ("iphone se").
  static std::optional<uikit::DeviceProfile> named(const std::string& name);
  // One line a profile: name, machine, idiom, size, scale, insets, system version.
  static std::string table();
};

}  // namespace tesvane::host
