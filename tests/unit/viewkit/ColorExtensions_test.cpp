#include <gtest/gtest.h>

#include "viewkit/ColorExtensions.h"

using tesvane::initWithHex;
using uikit::Color;

namespace {
Color rgb(int r, int g, int b) { return Color(r / 255.0, g / 255.0, b / 255.0, 1); }
}  // namespace

TEST(ColorExtensions, HexStringsScanFromTheStart) {
  struct Case {
    const char* text;
    Color expected;
  };
  const Case cases[] = {
      {"e02871", rgb(224, 40, 113)},
      {"E02771", rgb(224, 39, 113)},
      {"4c20ff", rgb(76, 32, 255)},
      {"4C20ff", rgb(76, 32, 255)},
      // What cannot be scanned reads as 0: a number sign gives black.
      {"#e02871", rgb(0, 0, 0)},
      {"", rgb(0, 0, 0)},
      {"zz", rgb(0, 0, 0)},
      {"-ff", rgb(0, 0, 0)},
      // Scanning stops at the first non-digit; blanks and a 0x prefix are skipped.
      {"ff00zz", rgb(0, 0xff, 0)},
      {"  ff", rgb(0, 0, 255)},
      {"0xff0000", rgb(255, 0, 0)},
      // Only the low 24 bits count; too many digits saturate.
      {"12e02871", rgb(224, 40, 113)},
      {"fffffffffffffffffffff", rgb(255, 255, 255)},
  };
  for (const auto& c : cases) EXPECT_EQ(initWithHex(c.text), c.expected) << "\"" << c.text << "\"";
}
