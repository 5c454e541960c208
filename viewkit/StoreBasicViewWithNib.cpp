/*
 * Loads the content with the view as owner, so its outlets connect here, then adds it and pins it
 * over the view.
 */
#include "viewkit/StoreBasicViewWithNib.h"

#include "viewkit/ViewExtensions.h"

namespace tesvane {

void StoreBasicViewWithNib::loadContent() {
  auto content = loadNib(self<uikit::View>());
  addSubview(content);
  addSimpleConstraints(content);
  contentView_ = content;
}

}  // namespace tesvane
