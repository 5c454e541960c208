/*
 * Supplies named fonts and falls back to a system font when the named face is not installed.
 */
#include "viewkit/FontPalette.h"

namespace tesvane::FontPalette {

uikit::Font largeTitle() {
  constexpr double kSize = 34;
  if (auto font = uikit::Font::fontWithName("NewYorkLarge-Black", kSize)) return *font;
  return uikit::Font::systemFontOfSize(kSize, uikit::FontWeight::heavy);
}

uikit::Font mediumBody() { return uikit::Font::systemFontOfSize(15, uikit::FontWeight::medium); }

}  // namespace tesvane::FontPalette
