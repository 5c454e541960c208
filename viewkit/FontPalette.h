#pragma once
#include "platform/uikit/Font.h"

namespace tesvane::FontPalette {

// "NewYorkLarge-Black" 34 pt; where that face is not installed, the heavy system font of the same size.
uikit::Font largeTitle();
// The medium system font, 15 pt.
uikit::Font mediumBody();

}  // namespace tesvane::FontPalette
