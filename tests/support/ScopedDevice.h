#pragma once
#include <string>

#include "platform/uikit/Device.h"
#include "platform/uikit/DeviceProfile.h"

namespace testing_support {

// The current device takes a profile for the life of this object; the one before comes back afterwards.
class ScopedDevice {
 public:
  explicit ScopedDevice(const uikit::DeviceProfile& profile)
      : previous_(uikit::Device::currentDevice().profile()) {
    uikit::Device::currentDevice().applyProfile(profile);
  }
  // The default device on another system version.
  static uikit::DeviceProfile withSystemVersion(std::string version) {
    uikit::DeviceProfile profile;
    profile.systemVersion = std::move(version);
    return profile;
  }
  ~ScopedDevice() { uikit::Device::currentDevice().applyProfile(previous_); }
  ScopedDevice(const ScopedDevice&) = delete;
  ScopedDevice& operator=(const ScopedDevice&) = delete;

 private:
  uikit::DeviceProfile previous_;
};

}  // namespace testing_support
