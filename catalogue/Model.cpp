/*
 * Maps a machine identifier from `uname` to a hardware model and the model to its display name.
 * modelForIdentifier first rejects bytes that are not UTF-8, then looks the identifier up in a
 * table rebuilt on every call. rawValue indexes a fixed list of names by the enumerator's
 * position.
 */
#include "catalogue/Model.h"

#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "platform/uikit/Device.h"

namespace tesvane {

namespace {

// Entries follow the enumerator order exactly, because rawValue indexes by position; inserting a
// model means inserting its name at the same place.
const std::array<std::string, 39>& displayNames() {
  static const std::array<std::string, 39> names = {
      "simulator/sandbox",
      "iPod 1",
      "iPod 2",
      "iPod 3",
      "iPod 4",
      "iPod 5",
      "iPad 2",
      "iPad 3",
      "iPad 4",
      "iPhone 4",
      "iPhone 4S",
      "iPhone 5",
      "iPhone 5S",
      "iPhone 5C",
      "iPad Mini 1",
      "iPad Mini 2",
      "iPad Mini 3",
      "iPad Air 1",
      "iPad Air 2",
      "iPad Pro 9.7\"",
      "iPad Pro 9.7\" cellular",
      "iPad Pro 10.5\"",
      "iPad Pro 10.5\" cellular",
      "iPad Pro 12.9\"",
      "iPad Pro 12.9\" cellular",
      "iPhone 6",
      "iPhone 6 Plus",
      "iPhone 6S",
      "iPhone 6S Plus",
      "iPhone SE",
      "iPhone 7",
      "iPhone 7 Plus",
      "iPhone 8",
      "iPhone 8 Plus",
      "iPhone X",
      "iPhone XS",
      "iPhone XS Max",
      "iPhone XR",
      "?unrecognized?",
  };
  return names;
}

// Identifier to model, 63 entries. Built afresh on each lookup, as callers that need the model often read
// the cached family flags instead.
std::unordered_map<std::string_view, Model> identifierTable() {
  using M = Model;
  // Several identifiers can share one model, and the generation in an identifier need not match
  // the product name: "iPad3,4" gives iPad4, shown as "iPad 4", while "i386" and "x86_64" both
  // give simulator, shown as "simulator/sandbox".
  return {
      {"i386", M::simulator},          {"x86_64", M::simulator},
      {"iPod1,1", M::iPod1},           {"iPod2,1", M::iPod2},
      {"iPod3,1", M::iPod3},           {"iPod4,1", M::iPod4},
      {"iPod5,1", M::iPod5},           {"iPad2,1", M::iPad2},
      {"iPad2,2", M::iPad2},           {"iPad2,3", M::iPad2},
      {"iPad2,4", M::iPad2},           {"iPad3,1", M::iPad3},
      {"iPad3,2", M::iPad3},           {"iPad3,3", M::iPad3},
      {"iPad3,4", M::iPad4},           {"iPad3,5", M::iPad4},
      {"iPad3,6", M::iPad4},           {"iPhone3,1", M::iPhone4},
      {"iPhone3,2", M::iPhone4},       {"iPhone3,3", M::iPhone4},
      {"iPhone4,1", M::iPhone4S},      {"iPhone5,1", M::iPhone5},
      {"iPhone5,2", M::iPhone5},       {"iPhone6,1", M::iPhone5S},
      {"iPhone6,2", M::iPhone5S},      {"iPhone5,3", M::iPhone5C},
      {"iPhone5,4", M::iPhone5C},      {"iPad2,5", M::iPadMini1},
      {"iPad2,6", M::iPadMini1},       {"iPad2,7", M::iPadMini1},
      {"iPad4,4", M::iPadMini2},       {"iPad4,5", M::iPadMini2},
      {"iPad4,6", M::iPadMini2},       {"iPad4,7", M::iPadMini3},
      {"iPad4,8", M::iPadMini3},       {"iPad4,9", M::iPadMini3},
      {"iPad4,1", M::iPadAir1},        {"iPad4,2", M::iPadAir2},
      {"iPad6,3", M::iPadPro9_7},      {"iPad6,11", M::iPadPro9_7},
      {"iPad6,4", M::iPadPro9_7_cell}, {"iPad6,12", M::iPadPro9_7_cell},
      {"iPad7,3", M::iPadPro10_5},     {"iPad7,4", M::iPadPro10_5_cell},
      {"iPad6,7", M::iPadPro12_9},     {"iPad6,8", M::iPadPro12_9_cell},
      {"iPhone7,2", M::iPhone6},       {"iPhone7,1", M::iPhone6plus},
      {"iPhone8,1", M::iPhone6S},      {"iPhone8,2", M::iPhone6Splus},
      {"iPhone8,4", M::iPhoneSE},      {"iPhone9,1", M::iPhone7},
      {"iPhone9,3", M::iPhone7},       {"iPhone9,2", M::iPhone7plus},
      {"iPhone9,4", M::iPhone7plus},   {"iPhone10,1", M::iPhone8},
      {"iPhone10,2", M::iPhone8plus},  {"iPhone10,3", M::iPhoneX},
      {"iPhone10,6", M::iPhoneX},      {"iPhone11,2", M::iPhoneXS},
      {"iPhone11,4", M::iPhoneXSMax},  {"iPhone11,6", M::iPhoneXSMax},
      {"iPhone11,8", M::iPhoneXR},
  };
}

// ICU's U8_NEXT advances `i` past one code point and sets `c` negative on an ill-formed sequence,
// so a lone "\xC3" byte fails here.
bool isValidUtf8(std::string_view s) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  std::int32_t length = static_cast<std::int32_t>(s.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

}  // namespace

// The array has 39 entries, one per enumerator from simulator to unrecognized, so every enumerator
// indexes in range.
const std::string& rawValue(Model model) { return displayNames()[static_cast<std::size_t>(model)]; }

Model modelForIdentifier(std::string_view machine) {
  // Checked before the lookup, so ill-formed bytes give unrecognized.
  if (!isValidUtf8(machine)) return Model::unrecognized;
  auto table = identifierTable();
  auto it = table.find(machine);
  // An identifier missing from the table, such as "iPhone12,1", gives unrecognized.
  return it == table.end() ? Model::unrecognized : it->second;
}

Model hardwareModel() { return modelForIdentifier(uikit::Device::currentDevice().machine()); }

}  // namespace tesvane
