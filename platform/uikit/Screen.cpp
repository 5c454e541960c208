#include "platform/uikit/Screen.h"

namespace uikit {

Screen& Screen::mainScreen() {
  static Screen screen;
  return screen;
}

Rect Screen::nativeBounds() const {
  // Native bounds are in pixels and always portrait.
  double w = bounds_.width() * scale_, h = bounds_.height() * scale_;
  if (w > h) std::swap(w, h);
  return Rect(0, 0, w, h);
}

}  // namespace uikit
