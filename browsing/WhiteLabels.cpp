/*
 * Recolors labels by depth-first recursion over subviews; a null root does nothing and non-label
 * views are left as they are.
 */
#include "browsing/WhiteLabels.h"

#include "platform/uikit/Label.h"

namespace tesvane {

void makeLabelsWhite(const std::shared_ptr<uikit::View>& view) {
  if (!view) return;
  for (const auto& subview : view->subviews()) {
    if (auto label = std::dynamic_pointer_cast<uikit::Label>(subview)) {
      label->setTextColor(uikit::Color::whiteColor());
    }
    // Labels are descended too, so labels nested inside a label also turn white.
    if (!subview->subviews().empty()) makeLabelsWhite(subview);
  }
}

}  // namespace tesvane
