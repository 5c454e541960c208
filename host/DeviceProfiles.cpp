/*
 * Builds the fixed table of simulated devices once, in a function-local static, and answers
 * lookups into it. A helper fills each profile from a row of literal values. Lookups compare names
 * after reducing both sides to lowercase letters, digits and dots. They try the full reduced names
 * first and only then the names with their bracketed parts dropped, so a full name always wins
 * over a shortened one. The default is the fourth entry, and the text table prints one line per
 * entry in list order.
 */
#include "host/DeviceProfiles.h"

#include <cctype>
#include <sstream>

namespace tesvane::host {

namespace {

using uikit::DeviceProfile;
using uikit::EdgeInsets;
using uikit::UserInterfaceIdiom;

// The model string follows only the idiom: a pad profile gets the pad model, and every other idiom
// gets the phone model.
DeviceProfile make(const char* name, const char* machine, UserInterfaceIdiom idiom, double width,
                   double height, double scale, EdgeInsets portrait, EdgeInsets landscape,
                   const char* systemVersion, bool forceTouch) {
  DeviceProfile p;
  p.name = name;
  p.model = idiom == UserInterfaceIdiom::pad ? "iPad" : "iPhone";
  p.machine = machine;
  p.systemName = "iOS";
  p.systemVersion = systemVersion;
  p.idiom = idiom;
  p.screenSize = {width, height};
  p.scale = scale;
  p.safeAreaInsets = portrait;
  p.landscapeSafeAreaInsets = landscape;
  p.forceTouch = forceTouch;
  p.localeIdentifier = "en_US";
  // Empty: the machine's own zone, which the demo catalogue's release times are written for.
  p.timeZoneIdentifier = "";
  return p;
}

// Keeps letters, digits and dots, lowercased. Brackets themselves are always dropped, and with
// dropBrackets so is everything between them. depth counts nesting, and a stray ')' never takes it
// below zero. Example: "iPhone SE (1st gen)" gives "iphonese1stgen", or "iphonese" with
// dropBrackets.
std::string normalized(const std::string& text, bool dropBrackets) {
  std::string out;
  int depth = 0;
  for (char c : text) {
    if (c == '(') ++depth;
    if (c == ')') {
      if (depth > 0) --depth;
      continue;
    }
    if (dropBrackets && depth > 0) continue;
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '.') {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

}  // namespace

const std::vector<DeviceProfile>& DeviceProfiles::all() {
  using I = UserInterfaceIdiom;
  const EdgeInsets statusBar{20, 0, 0, 0};
  const EdgeInsets none{0, 0, 0, 0};
  // Built on the first call and kept for the program's life, so the insets above are copied into
  // it only that once.
  static const std::vector<DeviceProfile> profiles = {
      make("iPhone SE (1st gen)", "iPhone8,4", I::phone, 320, 568, 2, statusBar, none, "15.8", false),
      make("iPhone 8", "iPhone10,1", I::phone, 375, 667, 2, statusBar, none, "16.7", true),
      make("iPhone 8 Plus", "iPhone10,2", I::phone, 414, 736, 3, statusBar, none, "16.7", true),
      make("iPhone X", "iPhone10,3", I::phone, 375, 812, 3, {44, 0, 34, 0}, {0, 44, 21, 44}, "16.7", true),
      make("iPhone 11", "iPhone12,1", I::phone, 414, 896, 2, {48, 0, 34, 0}, {0, 48, 21, 48}, "17.5", false),
      make("iPad (9.7\")", "iPad6,11", I::pad, 768, 1024, 2, statusBar, statusBar, "16.7", false),
      make("iPad Pro 12.9\"", "iPad6,7", I::pad, 1024, 1366, 2, statusBar, statusBar, "16.7", false),
  };
  return profiles;
}

// Index 3 is the fourth row of all(), so reordering that list changes the default.
const DeviceProfile& DeviceProfiles::defaultProfile() { return all()[3]; }

std::optional<DeviceProfile> DeviceProfiles::named(const std::string& name) {
  std::string wanted = normalized(name, false);
  // A name of only blanks and punctuation reduces to empty and matches nothing.
  if (wanted.empty()) return std::nullopt;
  for (const auto& p : all()) {
    if (normalized(p.name, false) == wanted) return p;
  }
  // Second pass: the query keeps its brackets but each profile name loses its own, so "iphone se"
  // finds the bracketed entry only when no full name matched.
  for (const auto& p : all()) {
    if (normalized(p.name, true) == wanted) return p;
  }
  return std::nullopt;
}

std::string DeviceProfiles::table() {
  std::ostringstream out;
  for (const auto& p : all()) {
    out << p.name << ": " << p.machine << ", " << (p.idiom == UserInterfaceIdiom::pad ? "pad" : "phone")
        << ", " << uikit::formatNumber(p.screenSize.width) << "x" << uikit::formatNumber(p.screenSize.height)
        << " @" << uikit::formatNumber(p.scale) << "x, safe area top "
        << uikit::formatNumber(p.safeAreaInsets.top) << " bottom "
        << uikit::formatNumber(p.safeAreaInsets.bottom) << ", iOS " << p.systemVersion
        << (p.forceTouch ? ", force touch" : "") << "\n";
  }
  return out.str();
}

}  // namespace tesvane::host
