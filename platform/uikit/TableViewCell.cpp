/*
 * Builds a cell's subviews on first use and lays them out for its style. The content view is made
 * lazily and kept above the background and selected-background views. Labels and the image view go
 * inside the content view, and the accessory view sits beside it on the right. Each change to what
 * is shown calls setNeedsLayout, and layoutSubviews places everything from the current bounds.
 */
#include "platform/uikit/TableViewCell.h"

#include <algorithm>

namespace uikit {

namespace {
// Space kept on the right for a built-in accessory type when there is no accessory view.
constexpr double kAccessoryWidth = 38;
}

// Starts with a 320 by 44 frame; the table sets the row's rect when it configures the cell.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {}

std::shared_ptr<View> TableViewCell::contentView() {
  if (!contentView_) {
    contentView_ = std::make_shared<View>(bounds());
    // Inserted above whichever background views exist, so it draws over them.
    std::size_t index = (backgroundView_ ? 1 : 0) + (selectedBackgroundView_ ? 1 : 0);
    insertSubview(contentView_, index);
  }
  return contentView_;
}

std::shared_ptr<Label> TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    contentView()->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  // defaultStyle cells have no detail label, so callers get null.
  if (style_ == TableViewCellStyle::defaultStyle) return nullptr;
  if (!detailTextLabel_) {
    detailTextLabel_ = std::make_shared<Label>();
    // Subtitle style uses a smaller font for the line under the title.
    detailTextLabel_->setFont(Font::systemFontOfSize(style_ == TableViewCellStyle::subtitle ? 12 : 17));
    contentView()->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    contentView()->addSubview(imageView_);
    setNeedsLayout();
  }
  return imageView_;
}

void TableViewCell::setSelected(bool selected, bool) {
  selected_ = selected;
  setNeedsLayout();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
  highlighted_ = highlighted;
  setNeedsLayout();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType t) {
  accessoryType_ = t;
  setNeedsLayout();
}

void TableViewCell::setAccessoryView(const std::shared_ptr<View>& v) {
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = v;
  if (v) addSubview(v);
  setNeedsLayout();
}

void TableViewCell::setBackgroundView(const std::shared_ptr<View>& v) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = v;
  // Index 0 keeps it beneath every other subview.
  if (v) insertSubview(v, 0);
}

void TableViewCell::setSelectedBackgroundView(const std::shared_ptr<View>& v) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = v;
  // Goes directly above the background view when there is one.
  if (v) insertSubview(v, backgroundView_ ? 1 : 0);
  setNeedsLayout();
}

void TableViewCell::layoutSubviews() {
  Rect b = bounds();
  double accessory = 0;
  if (accessoryView_) {
    Size s = accessoryView_->frame().size;
    // The accessory view keeps its own size, 15 points from the right edge and centred; e.g. width
    // 320 and a 24×24 view in a 44 row gives x 281 and y 10, and content loses 39.
    accessoryView_->setFrame(Rect(b.width() - s.width - 15, (b.height() - s.height) / 2, s.width, s.height));
    accessory = s.width + 15;
  } else if (accessoryType_ != TableViewCellAccessoryType::none) {
    accessory = kAccessoryWidth;
  }
  if (contentView_) contentView_->setFrame(Rect(0, 0, b.width() - accessory, b.height()));
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackgroundView_) {
    selectedBackgroundView_->setFrame(b);
    // Shown only while the cell is selected or highlighted.
    selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
  }
  double content = b.width() - accessory;
  double x = 15;
  if (imageView_ && imageView_->image()) {
    Size s = imageView_->image()->size();
    imageView_->setFrame(Rect(x, (b.height() - s.height) / 2, s.width, s.height));
    x += s.width + 15;
  }
  // Width left for the labels after 15-point margins on both sides and any image; never negative.
  double room = std::max(0.0, content - x - 15);
  if (style_ == TableViewCellStyle::subtitle && detailTextLabel_) {
    // Title sits above the vertical centre and the detail below it.
    if (textLabel_) textLabel_->setFrame(Rect(x, b.height() / 2 - 20, room, 20));
    detailTextLabel_->setFrame(Rect(x, b.height() / 2, room, 16));
  } else if (style_ == TableViewCellStyle::value1 && detailTextLabel_) {
    // The detail label is sized to its text, capped at the room, and right-aligned; the title gets
    // what is left.
    double dw = std::min(room, detailTextLabel_->sizeThatFits(Size{}).width);
    detailTextLabel_->setFrame(Rect(content - 15 - dw, 0, dw, b.height()));
    if (textLabel_) textLabel_->setFrame(Rect(x, 0, std::max(0.0, room - dw), b.height()));
  } else if (textLabel_) {
    textLabel_->setFrame(Rect(x, 0, room, b.height()));
  }
}

std::vector<std::string> TableViewCell::dumpExtras() const {
  std::vector<std::string> out;
  // Words for the view dump; the other accessory types add none.
  if (selected_) out.push_back("selected");
  switch (accessoryType_) {
    case TableViewCellAccessoryType::checkmark:
      out.push_back("checkmark");
      break;
    case TableViewCellAccessoryType::disclosureIndicator:
      out.push_back("disclosure");
      break;
    default:
      break;
  }
  return out;
}

}  // namespace uikit
