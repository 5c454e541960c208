/*
 * Gives the blur view a lazily created content view and a one-entry text description of its effect
 * for view dumps.
 */
#include "platform/uikit/VisualEffectView.h"

namespace uikit {

// Inserted at index 0 so views added directly to the effect view stay above it.
std::shared_ptr<View> VisualEffectView::contentView() {
  if (!contentView_) {
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
    insertSubview(contentView_, 0);
  }
  return contentView_;
}

void VisualEffectView::layoutSubviews() {
  if (contentView_) contentView_->setFrame(bounds());
}

// Each style gives one blur=name entry; no effect gives blur=none, and a value outside the five
// styles gives no entry.
std::vector<std::string> VisualEffectView::dumpExtras() const {
  if (!effect_) return {"blur=none"};
  switch (effect_->style) {
    case BlurEffectStyle::extraLight:
      return {"blur=extraLight"};
    case BlurEffectStyle::light:
      return {"blur=light"};
    case BlurEffectStyle::dark:
      return {"blur=dark"};
    case BlurEffectStyle::regular:
      return {"blur=regular"};
    case BlurEffectStyle::prominent:
      return {"blur=prominent"};
  }
  return {};
}

}  // namespace uikit
