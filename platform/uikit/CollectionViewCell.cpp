/*
 * Manages the cell's subviews in a fixed index order: background view at index 0, selected
 * background next, then the content view, which is created only on first access. layoutSubviews
 * sizes all three to the cell bounds and shows the selected background only while the cell is
 * selected or highlighted.
 */
#include "platform/uikit/CollectionViewCell.h"

namespace uikit {

std::shared_ptr<View> CollectionViewCell::contentView() {
  if (!contentView_) {
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
    std::size_t index = 0;
    if (backgroundView_) ++index;
    if (selectedBackgroundView_) ++index;
    // The index counts the background views already present, so the content view lands after them;
    // with both backgrounds set it goes in at index 2.
    insertSubview(contentView_, index);
  }
  return contentView_;
}

void CollectionViewCell::setBackgroundView(const std::shared_ptr<View>& v) {
  // The old view is detached before the swap, so passing null simply removes the current
  // background.
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = v;
  if (v) insertSubview(v, 0);
}

void CollectionViewCell::setSelectedBackgroundView(const std::shared_ptr<View>& v) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = v;
  if (v) insertSubview(v, backgroundView_ ? 1 : 0);
}

void CollectionViewCell::layoutSubviews() {
  Rect b = bounds();
  if (contentView_) contentView_->setFrame(b);
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackgroundView_) {
    selectedBackgroundView_->setFrame(b);
    // Visibility is recomputed here from the two flags, so a change to selected_ or highlighted_
    // shows only at the next layout pass.
    selectedBackgroundView_->setHidden(!selected_ && !highlighted_);
  }
}

}  // namespace uikit
