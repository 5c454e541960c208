#pragma once
#include <memory>

namespace uikit {
class ViewController;
}

namespace tesvane {

// The wallpaper screen on display: the application shell → its side-drawer container → the centre
// navigation stack → its last controller, when that is a wallpaper screen (a `HomeScreen`). None in every
// other state.
std::shared_ptr<uikit::ViewController> getWallpaperController();

// From system 12 on: the wallpaper screen on display shows the dark appearance.
bool isDarkTheme();

}  // namespace tesvane
