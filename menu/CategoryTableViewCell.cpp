/*
 * Builds the menu row's subviews in code, scaled to the screen, and hands the page ready cells
 * through create(), which wires the arrow button and runs awakeFromNib for the dark-theme colours.
 * The page calls resetCell before filling a reused row, and a tap on the button turns the arrow
 * through click() before the page's block runs.
 */
#include "menu/CategoryTableViewCell.h"

#include <numbers>

#include "catalogue/DataParseSingleton.h"
#include "catalogue/DeviceGlobals.h"
#include "platform/imagecache/ImageViewBinding.h"
#include "platform/uikit/Image.h"

namespace tesvane {

namespace {
constexpr double kArrowTurnSeconds = 0.1;
}

CategoryTableViewCell::CategoryTableViewCell()
    : uikit::TableViewCell(uikit::TableViewCellStyle::defaultStyle, kReuseIdentifier) {
  // Phone layouts are drawn for a 414-point width and scaled from it: at 375 points the scale is
  // 375/414 ≈ 0.906, so the row is about 39 points high; iPad keeps the drawn sizes.
  const double scale = isIPad() ? 1.0 : getScreenWidth() / 414;
  const double height = 43 * scale;
  setFrame(uikit::Rect(0, 0, getScreenWidth(), height));
  image_ = std::make_shared<uikit::ImageView>(uikit::Rect(10 * scale, 9 * scale, 25 * scale, 25 * scale));
  label_ = std::make_shared<uikit::Label>(uikit::Rect(46 * scale, 0, 150 * scale, height));
  label_->setFont(uikit::Font::fontWithName("SFUIDisplay-Regular", 16 * scale)
                      .value_or(uikit::Font::systemFontOfSize(16 * scale)));
  imageViewNew_ =
      std::make_shared<uikit::ImageView>(uikit::Rect(196 * scale, 12 * scale, 30 * scale, 19 * scale));
  arrowImageView_ =
      std::make_shared<uikit::ImageView>(uikit::Rect(205 * scale, 14 * scale, 15 * scale, 15 * scale));
  arrowImageView_->setImage(uikit::Image::imageNamed("arrow.png"));
  button_ = std::make_shared<uikit::Button>(uikit::Rect(190 * scale, 0, 50 * scale, height));
  auto content = contentView();
  for (const std::shared_ptr<uikit::View>& v : std::initializer_list<std::shared_ptr<uikit::View>>{
           image_, label_, imageViewNew_, arrowImageView_, button_}) {
    content->addSubview(v);
  }
}

std::shared_ptr<CategoryTableViewCell> CategoryTableViewCell::create() {
  auto cell = std::make_shared<CategoryTableViewCell>();
  // The button's action holds the cell weakly, so the cell's own button does not keep it alive.
  std::weak_ptr<CategoryTableViewCell> weak = cell;
  cell->button_->addAction(
      [weak](uikit::Control&) {
        if (auto self = weak.lock()) self->click();
      },
      uikit::ControlEvents::touchUpInside);
  cell->awakeFromNib();
  return cell;
}

void CategoryTableViewCell::awakeFromNib() {
  uikit::TableViewCell::awakeFromNib();
  // The light theme keeps the default colours; the dark theme gets white text, a black selection
  // background and a white arrow, which needs the image redrawn as a template to take the tint.
  if (!DataParseSingleton::isDarkTheme()) return;
  label_->setTextColor(uikit::Color::whiteColor());
  auto selected = std::make_shared<uikit::View>();
  selected->setBackgroundColor(uikit::Color::blackColor());
  setSelectedBackgroundView(selected);
  if (auto arrow = arrowImageView_->image()) {
    arrowImageView_->setImage(arrow->imageWithRenderingMode(uikit::ImageRenderingMode::alwaysTemplate));
  }
  arrowImageView_->setTintColor(uikit::Color::whiteColor());
}

double CategoryTableViewCell::separatorLeftInset(const uikit::Label& label) {
  // Right-to-left rows use a scaled 40; phone rows line up with the label's left edge less 5
  // scaled points, e.g. at 414 wide 46 − 5 = 41, the fixed value iPad gets.
  if (isRightToLeft()) return getScreenWidth() / 414 * 40;
  if (isIPad()) return 41;
  return label.frame().minX() - 5 * (getScreenWidth() / 414);
}

void CategoryTableViewCell::resetCell() {
  imageViewNew_->setAlpha(0);
  // A load still on its way for the row's previous use must not land on its new one.
  imagecache::cancelCurrentImageLoad(image_);
  image_->setImage(nullptr);
  label_->setText("");
  arrowImageView_->setAlpha(0);
  button_->setAlpha(0);
  setPreservesSuperviewLayoutMargins(false);
  setSeparatorInset({0, separatorLeftInset(*label_), 0, 0});
  setLayoutMargins({0, 0, 0, 0});
}

void CategoryTableViewCell::click() {
  // shared_from_this needs the cell to be owned by a shared_ptr, as create() makes it.
  std::weak_ptr<CategoryTableViewCell> weak =
      std::static_pointer_cast<CategoryTableViewCell>(shared_from_this());
  auto arrow = arrowImageView_;
  // Each tap adds half a turn to the arrow's current transform, so taps flip it back and forth;
  // the completion holds the cell weakly and skips the block if the cell is gone or none is set.
  uikit::View::animateWithDuration(
      kArrowTurnSeconds, [arrow] { arrow->setTransform(arrow->transform().rotated(std::numbers::pi)); },
      [weak](bool) {
        auto self = weak.lock();
        if (self && self->responseBlock_) self->responseBlock_();
      });
}

}  // namespace tesvane
