#pragma once
#include <string>
#include <string_view>

namespace tesvane {

// Hardware models the app tells apart, in table order; the raw value is the display name.
enum class Model {
  simulator,
  iPod1,
  iPod2,
  iPod3,
  iPod4,
  iPod5,
  iPad2,
  iPad3,
  iPad4,
  iPhone4,
  iPhone4S,
  iPhone5,
  iPhone5S,
  iPhone5C,
  iPadMini1,
  iPadMini2,
  iPadMini3,
  iPadAir1,
  iPadAir2,
  iPadPro9_7,
  iPadPro9_7_cell,
  iPadPro10_5,
  iPadPro10_5_cell,
  iPadPro12_9,
  iPadPro12_9_cell,
  iPhone6,
  iPhone6plus,
  iPhone6S,
  iPhone6Splus,
  iPhoneSE,
  iPhone7,
  iPhone7plus,
  iPhone8,
  iPhone8plus,
  iPhoneX,
  iPhoneXS,
  iPhoneXSMax,
  iPhoneXR,
  unrecognized,
};

// The display name ("iPhone X", "iPad Pro 9.7\" cellular", "?unrecognized?").
const std::string& rawValue(Model model);

// The model of a `uname` machine identifier ("iPhone10,3"); identifiers outside the table, and bytes that
// are not UTF-8, give `unrecognized`.
Model modelForIdentifier(std::string_view machine);

// The model of the running hardware (the current device's machine identifier).
Model hardwareModel();

}  // namespace tesvane
