#pragma once
#include <string>
#include <vector>

#include "platform/uikit/Geometry.h"
#include "platform/uikit/TraitCollection.h"

namespace uikit {

// What a device looks like to the app. The host fills one per simulated model.
struct DeviceProfile {
  std::string name = "iPhone X";       // marketing name (Device::name)
  std::string model = "iPhone";        // "iPhone" or "iPad"
  std::string machine = "iPhone10,3";  // raw `uname` machine bytes
  std::string systemName = "iOS";
  std::string systemVersion = "14.4";
  UserInterfaceIdiom idiom = UserInterfaceIdiom::phone;
  Size screenSize{375, 812};  // portrait, points
  double scale = 3;
  EdgeInsets safeAreaInsets{44, 0, 34, 0};            // portrait
  EdgeInsets landscapeSafeAreaInsets{0, 44, 21, 44};  // landscape
  bool forceTouch = false;
  bool darkStyle = false;
  bool rightToLeft = false;
  std::string localeIdentifier = "en_US";
  std::string timeZoneIdentifier = "UTC";
  std::vector<std::string> installedAppSchemes;

  bool hasNotch() const { return safeAreaInsets.top > 20; }
};

}  // namespace uikit
