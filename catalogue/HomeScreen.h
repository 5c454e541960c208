#pragma once

namespace tesvane {

// What the catalogue asks of a wallpaper screen in the centre stack; the base wallpaper screen implements it,
// so the catalogue finds one among the stack's controllers without knowing the screens.
class HomeScreen {
 public:
  virtual ~HomeScreen() = default;
  // The list shows the catalogue's current list again.
  virtual void reloadWallpaperList() = 0;
  // The start image gives way to the wallpapers, and the busy overlay goes.
  virtual void hideStartImage() = 0;
};

}  // namespace tesvane
