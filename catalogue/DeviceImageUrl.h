#pragma once
#include <string>

namespace tesvane {

// The screen an image link is rewritten for: idiom 0 phone, 1 pad (a device without an idiom counts as a
// phone), the longer side of the main screen in points, and its scale.
struct DeviceMeasures {
  int idiom = 0;
  double longerSide = 0;
  double scale = 1;
};

// The catalogue keeps one image link per wallpaper; each device class finds its own image under the same
// link with a size suffix before the file extension.
class DeviceImageUrl {
 public:
  // The link for the given screen; the empty string when the link has fewer than three dot-separated parts.
  static std::string addPrefixToLink(const std::string& link, bool isiPhoneXEnabled,
                                     const DeviceMeasures& device);
  // The watch-sized variant: every ".jpg" becomes "-42.jpg".
  static std::string watchImageUrl(const std::string& link);
};

}  // namespace tesvane
