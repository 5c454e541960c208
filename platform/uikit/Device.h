#pragma once
#include <string>

#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/TraitCollection.h"

namespace uikit {

enum class DeviceOrientation {
  unknown,
  portrait,
  portraitUpsideDown,
  landscapeLeft,
  landscapeRight,
  faceUp,
  faceDown
};
enum class InterfaceOrientation { unknown, portrait, portraitUpsideDown, landscapeLeft, landscapeRight };

// The device: idiom, orientation, system version and the raw machine name, from the current profile.
class Device {
 public:
  static Device& currentDevice();

  UserInterfaceIdiom userInterfaceIdiom() const { return profile_.idiom; }
  DeviceOrientation orientation() const { return orientation_; }
  const std::string& systemVersion() const { return profile_.systemVersion; }
  // The major number of the system version ("14.4" -> 14; 0 when unreadable).
  int systemMajorVersion() const;
  const std::string& systemName() const { return profile_.systemName; }
  const std::string& model() const { return profile_.model; }
  const std::string& name() const { return profile_.name; }
  // The raw `uname` machine bytes (not necessarily UTF-8).
  const std::string& machine() const { return profile_.machine; }
  void beginGeneratingDeviceOrientationNotifications() {}
  void endGeneratingDeviceOrientationNotifications() {}

  // Test hook and host: take a profile (screen, traits, application schemes); portrait orientation.
  void applyProfile(const DeviceProfile& profile);
  const DeviceProfile& profile() const { return profile_; }
  TraitCollection traitCollection() const;
  // Test hook: rotate; swaps the screen bounds, sets device and status-bar orientation, posts both
  // orientation notifications and lays the windows out.
  void rotate(DeviceOrientation orientation);
  bool isLandscape() const;

  static constexpr const char* orientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

 private:
  Device();
  DeviceProfile profile_;
  DeviceOrientation orientation_ = DeviceOrientation::portrait;
};

}  // namespace uikit
