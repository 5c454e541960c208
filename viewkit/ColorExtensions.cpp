#include "viewkit/ColorExtensions.h"

#include <cstdint>
#include <cstdlib>

namespace tesvane {

uikit::Color appPink() { return uikit::Color(255 / 255.0, 55 / 255.0, 156 / 255.0, 1); }
uikit::Color appDeepPink() { return uikit::Color(235 / 255.0, 0, 120 / 255.0, 1); }
uikit::Color shadowBlack32() { return uikit::Color(0, 0, 0, 0.32); }
uikit::Color shadowBlack50() { return uikit::Color(0, 0, 0, 0.5); }
uikit::Color pageDotInactive() { return uikit::Color(1, 1, 1, 0.3); }
uikit::Color onboardingDotInactive() { return uikit::Color(1, 1, 1, 0.3); }
uikit::Color clearBlack() { return uikit::Color(0, 0, 0, 0); }
uikit::Color opaqueBlack() { return uikit::Color(0, 0, 0, 1); }
uikit::Color pageDotActive() { return uikit::Color(1, 1, 1, 1); }

uikit::Color initWithHex(const std::string& hex) {
  // A hexadecimal scan from the start of the text: blanks and "0x" are skipped, digits are read up to the
  // first other character, too many digits give the largest value, and a sign cannot be scanned.
  std::size_t start = hex.find_first_not_of(" \t\n\r\f\v");
  std::uint64_t value = 0;
  if (start != std::string::npos && hex[start] != '-' && hex[start] != '+') {
    value = std::strtoull(hex.c_str() + start, nullptr, 16);
  }
  auto channel = [&](int shift) { return double((value >> shift) & 0xFF) / 255.0; };
  return uikit::Color(channel(16), channel(8), channel(0), 1);
}

}  // namespace tesvane
