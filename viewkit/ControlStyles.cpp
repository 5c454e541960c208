/*
 * Holds shared style setters that configure a refresh control and a circular progress ring in
 * place.
 */
#include "viewkit/ControlStyles.h"

#include "catalogue/DeviceGlobals.h"
#include "platform/uikit/Screen.h"

namespace tesvane {

void applyDefaultStyle(uikit::RefreshControl& control) {
  control.setTintColor(uikit::Color::darkGrayColor());
  // A negative z position draws the control behind its sibling layers.
  control.layer()->setZPosition(-1);
}

void applyProgressRingStyle(uikit::CircularProgressView& ring) {
  // An iPad gets a fixed 60 pt; on phones both size and bar width are multiplied by scaleFactor.
  const double size = isIPad() ? 60 : 60 * scaleFactor();
  const uikit::Rect screen = uikit::Screen::mainScreen().bounds();
  // Centred on the whole screen rather than on a parent: a 60-pt ring on a 375 × 667 screen sits
  // at (157.5, 303.5).
  ring.setFrame(uikit::Rect((screen.width() - size) / 2, (screen.height() - size) / 2, size, size));
  ring.setProgressColor(uikit::Color::whiteColor());
  ring.setTrackColor(uikit::Color(187 / 255.0, 187 / 255.0, 187 / 255.0, 1));
  ring.setBarWidth(isIPad() ? 6 : 6 * scaleFactor());
  ring.setStartAngle(-90);
  ring.setBackgroundColor(uikit::Color::clearColor());
  ring.setHintHidden(true);
  auto layer = ring.layer();
  layer->setShadowColor(uikit::Color::darkGrayColor());
  layer->setShadowOffset({2, 2});
  layer->setShadowRadius(5);
}

}  // namespace tesvane
