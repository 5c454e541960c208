#pragma once
#include "platform/uikit/CircularProgressView.h"
#include "platform/uikit/RefreshControl.h"

namespace tesvane {

// Dark grey, behind the content it refreshes.
void applyDefaultStyle(uikit::RefreshControl& control);

// The download ring of a wallpaper cell: 60 pt (scaled on phones), centred on the screen, white on grey,
// starting at the top, with a soft shadow.
void applyProgressRingStyle(uikit::CircularProgressView& ring);

}  // namespace tesvane
