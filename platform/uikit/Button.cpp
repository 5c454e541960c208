/*
 * Keeps a title, attributed title, title colour, image and background image for each control
 * state, and copies the values for the current state into up to three subviews that are made only
 * when first needed. Each setter stores its value, makes the needed subview if the current state
 * now resolves to something, then calls refreshContent. refreshContent updates only the subviews
 * that already exist and requests layout; a state change reaches it through stateDidChange. Layout
 * and sizeThatFits both measure through contentSize, so the placed frames and the reported size
 * agree.
 */
#include "platform/uikit/Button.h"

#include <algorithm>
#include <cmath>

namespace uikit {

// No subviews are made here; titleLabel(), imageView() and setBackgroundImage create them on first
// need.
Button::Button(const Rect& frame, ButtonType type) : Control(frame), type_(type) { setOpaque(false); }

std::shared_ptr<Label> Button::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<Label>();
    // A system button's title uses size 15 and a custom button's uses size 18.
    titleLabel_->setFont(Font::systemFontOfSize(type_ == ButtonType::system ? 15 : 18));
    titleLabel_->setTextAlignment(TextAlignment::center);
    addSubview(titleLabel_);
    // A new label shows the current state's title and colour at once, not at the next state
    // change.
    refreshContent();
  }
  return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    addSubview(imageView_);
    refreshContent();
  }
  return imageView_;
}

void Button::setTitle(std::optional<std::string> title, ControlState state) {
  titles_[state] = std::move(title);
  // The label is made only if the current state resolves to a title now; a title set for another
  // state alone leaves it unmade.
  if (currentTitle() && !titleLabel_) titleLabel();
  refreshContent();
}

void Button::setAttributedTitle(std::optional<AttributedString> title, ControlState state) {
  attributedTitles_[state] = std::move(title);
  // Unlike setTitle, this always makes the label, even when the title is nullopt.
  if (!titleLabel_) titleLabel();
  refreshContent();
}

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
  titleColors_[state] = color;
  refreshContent();
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
  images_[state] = std::move(image);
  if (currentImage() && !imageView_) imageView();
  refreshContent();
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
  backgroundImages_[state] = std::move(image);
  // Index 0 puts the background below the title and image views, so it is drawn behind them.
  if (currentBackgroundImage() && !backgroundView_) {
    backgroundView_ = std::make_shared<ImageView>();
    insertSubview(backgroundView_, 0);
  }
  refreshContent();
}

std::optional<std::string> Button::titleForState(ControlState s) const {
  return lookup<std::optional<std::string>>(titles_, s, std::nullopt);
}
std::optional<AttributedString> Button::attributedTitleForState(ControlState s) const {
  return lookup<std::optional<AttributedString>>(attributedTitles_, s, std::nullopt);
}
std::optional<Color> Button::titleColorForState(ControlState s) const {
  return lookup<std::optional<Color>>(titleColors_, s, std::nullopt);
}
std::shared_ptr<Image> Button::imageForState(ControlState s) const {
  return lookup<std::shared_ptr<Image>>(images_, s, nullptr);
}
std::shared_ptr<Image> Button::backgroundImageForState(ControlState s) const {
  return lookup<std::shared_ptr<Image>>(backgroundImages_, s, nullptr);
}

std::optional<std::string> Button::currentTitle() const {
  // An attributed title wins over a plain one; only its plain string is returned.
  if (auto a = attributedTitleForState(state())) return a->string();
  return titleForState(state());
}
std::shared_ptr<Image> Button::currentImage() const { return imageForState(state()); }
std::shared_ptr<Image> Button::currentBackgroundImage() const { return backgroundImageForState(state()); }
Color Button::currentTitleColor() const {
  if (auto c = titleColorForState(state())) return *c;
  // Without a stored colour, a system button takes its tint colour, or blue when there is none,
  // and a custom button takes white.
  return type_ == ButtonType::system ? tintColor().value_or(Color::blueColor()) : Color::whiteColor();
}

void Button::refreshContent() {
  if (titleLabel_) {
    if (auto a = attributedTitleForState(state())) {
      titleLabel_->setAttributedText(*a);
    } else {
      // With no title for the state, the label gets an empty string, so the text from the previous
      // state is cleared.
      titleLabel_->setText(titleForState(state()).value_or(""));
    }
    titleLabel_->setTextColor(currentTitleColor());
  }
  if (imageView_) imageView_->setImage(currentImage());
  if (backgroundView_) backgroundView_->setImage(currentBackgroundImage());
  setNeedsLayout();
}

void Button::stateDidChange() { refreshContent(); }

void Button::setContentEdgeInsets(EdgeInsets e) {
  contentEdgeInsets_ = e;
  setNeedsLayout();
}
void Button::setTitleEdgeInsets(EdgeInsets e) {
  titleEdgeInsets_ = e;
  setNeedsLayout();
}
void Button::setImageEdgeInsets(EdgeInsets e) {
  imageEdgeInsets_ = e;
  setNeedsLayout();
}

// The image and title are measured side by side. For example, a 20×20 image and a 60×18 title give
// 80×20. The title counts only if the label exists and the state has a title.
Size Button::contentSize(Size& imageSize, Size& titleSize) const {
  auto img = currentImage();
  imageSize = img ? img->size() : Size{};
  titleSize = titleLabel_ && currentTitle() ? titleLabel_->sizeThatFits(Size{}) : Size{};
  return Size{imageSize.width + titleSize.width, std::max(imageSize.height, titleSize.height)};
}

// The proposed size is ignored. For example, content of 80×20 with a 100×44 background gives
// 100×44, and content insets of 10 left and 10 right make it 120×44.
Size Button::sizeThatFits(Size) const {
  Size is, ts;
  Size c = contentSize(is, ts);
  if (auto bg = currentBackgroundImage()) {
    c.width = std::max(c.width, bg->size().width);
    c.height = std::max(c.height, bg->size().height);
  }
  return Size{c.width + contentEdgeInsets_.left + contentEdgeInsets_.right,
              c.height + contentEdgeInsets_.top + contentEdgeInsets_.bottom};
}

void Button::layoutSubviews() {
  Rect b = bounds();
  // The background fills the whole bounds and ignores the content insets.
  if (backgroundView_) backgroundView_->setFrame(b);
  Rect content = b.inset(contentEdgeInsets_);
  Size is, ts;
  Size total = contentSize(is, ts);
  // Image and title side by side, centred.
  double x = content.midX() - total.width / 2;
  // x starts the image and title pair so that it is centred. For example, content midX 60 and a
  // total width of 80 give x = 20, with the image at 20 to 40 and the title from 40.
  if (imageView_) {
    Rect r(x, content.midY() - is.height / 2, is.width, is.height);
    // The image insets change only the image's own frame and do not move the title.
    imageView_->setFrame(r.inset(imageEdgeInsets_));
  }
  if (titleLabel_) {
    // The title is cut to the content width left after the image, and never below zero. For
    // example, a content width of 70, a 20-wide image and a 60-wide title give 50.
    double tw = std::min(ts.width, std::max(0.0, content.width() - is.width));
    Rect r(x + is.width, content.midY() - ts.height / 2, tw, ts.height);
    titleLabel_->setFrame(r.inset(titleEdgeInsets_));
  }
}

std::optional<std::string> Button::dumpText() const { return currentTitle(); }

std::optional<std::string> Button::dumpImageName() const {
  // The foreground image wins over the background image.
  if (auto img = currentImage()) return ImageView::describeImage(img);
  if (auto bg = currentBackgroundImage()) return ImageView::describeImage(bg);
  return std::nullopt;
}

std::vector<std::string> Button::dumpExtras() const {
  std::vector<std::string> out;
  if (!isEnabled()) out.push_back("disabled");
  if (isSelected()) out.push_back("selected");
  return out;
}

std::vector<std::shared_ptr<View>> Button::subviewsForDump() const {
  std::vector<std::shared_ptr<View>> out;
  for (const auto& s : subviews()) {
    // The button's own three views are left out; pointers are compared, so a view the caller adds
    // is still listed.
    if (s != titleLabel_ && s != imageView_ && s != backgroundView_) out.push_back(s);
  }
  return out;
}

}  // namespace uikit
