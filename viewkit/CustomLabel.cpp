/*
 * Draws the label's text inside a rectangle shrunk 3 pt on every side.
 */
#include "viewkit/CustomLabel.h"

namespace tesvane {

void CustomLabel::drawTextInRect(const uikit::Rect& rect) {
  constexpr double kInset = 3;
  // A 100 × 30 rect draws into 94 × 24 at an offset of (3, 3).
  uikit::Label::drawTextInRect(uikit::Rect(rect.origin.x + kInset, rect.origin.y + kInset,
                                           rect.size.width - 2 * kInset, rect.size.height - 2 * kInset));
}

}  // namespace tesvane
