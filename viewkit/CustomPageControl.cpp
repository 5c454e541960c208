/*
 * Creates and styles the page-indicator dots, with the current one enlarged and filled white and
 * the others translucent with a white border.
 */
#include "viewkit/CustomPageControl.h"

#include "viewkit/ColorExtensions.h"

namespace tesvane {

void CustomPageControl::setup(long current) {
  setClipsToBounds(false);
  for (int i = 0; i < 3; ++i) {
    auto dot = std::make_shared<uikit::View>();
    addSubview(dot);
    dots_.push_back(dot);
    dot->setClipsToBounds(false);
  }
  for (std::size_t i = 0; i < dots_.size(); ++i) {
    const auto& dot = dots_[i];
    // The dots are 8 pt wide, 20 pt apart and 4 pt from the top.
    const double x = i == 0 ? 0 : i == 1 ? 20 : 40;
    dot->layer()->setCornerRadius(4);
    dot->setFrame(uikit::Rect(x, 4, 8, 8));
    if (static_cast<long>(i) == current) {
      // Grows to 16 pt around the same centre: x − 4 and y 0 keep the centre at (x + 4, 8), with a
      // radius of half the width.
      dot->setFrame(uikit::Rect(x - 4, 0, 16, 16));
      dot->layer()->setCornerRadius(8);
      dot->setBackgroundColor(uikit::Color::whiteColor());
    } else {
      // A current value outside the dot indexes, such as −1, leaves every dot in this inactive
      // style.
      dot->setBackgroundColor(onboardingDotInactive());
      dot->layer()->setBorderColor(uikit::Color::whiteColor());
      dot->layer()->setBorderWidth(1);
    }
  }
}

}  // namespace tesvane
