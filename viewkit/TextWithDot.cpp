/*
 * Builds a star image view and a label from scratch on each update: it clears the subviews, picks
 * the sizes, localises and styles the text, sizes the label and places both for the writing
 * direction. awakeFromNib forces localisation before the first build, and setValueForKey takes the
 * six attributes an interface file sets.
 */
#include "viewkit/TextWithDot.h"

#include "catalogue/DataParseSingleton.h"
#include "catalogue/FoundationExtensions.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageView.h"
#include "viewkit/AutoFontSizeLabel.h"
#include "viewkit/InterfaceDeviceClass.h"

namespace tesvane {

namespace {
// Right-to-left rows keep this much room at their trailing end.
constexpr double kRightToLeftEndMargin = 83;
}  // namespace

void TextWithDot::awakeFromNib() {
  uikit::View::awakeFromNib();
  // Set after the file's attributes, so a loaded view localises even when its needLocalization
  // attribute says no.
  needLocalization_ = true;
  updateText();
}

void TextWithDot::updateText(const std::string& text) {
  // Iterates over a copy, because removing a subview changes the live list.
  for (const auto& subview : std::vector<std::shared_ptr<uikit::View>>(subviews()))
    subview->removeFromSuperview();
  // On an iPad, 15 replaces whatever dot and font sizes were set.
  if (InterfaceDeviceClass::isPad()) {
    dotSize_ = 15;
    fontSize_ = 15;
  }
  auto dot = std::make_shared<uikit::ImageView>(uikit::Rect(0, 0, dotSize_, dotSize_));
  auto star = uikit::Image::imageNamed("Star.png");
  addSubview(dot);

  // Made in code, so a scaling label does not scale here (that happens only when it loads from a file).
  std::shared_ptr<uikit::Label> label =
      needScale_ ? std::make_shared<AutoFontSizeLabel>() : std::make_shared<uikit::Label>();
  label->setText(needLocalization_ ? localized(text) : text);
  if (auto font = uikit::Font::fontWithName("SFUIDisplay-Medium", fontSize_)) label->setFont(*font);
  addSubview(label);
  // Sized after text and font are set; this size drives the whole layout below.
  label->sizeToFit();

  if (DataParseSingleton::isDarkTheme()) {
    // Template rendering lets the tint colour paint the star white.
    if (star) star = star->imageWithRenderingMode(uikit::ImageRenderingMode::alwaysTemplate);
    dot->setTintColor(uikit::Color::whiteColor());
    label->setTextColor(uikit::Color::whiteColor());
  } else {
    label->setTextColor(uikit::Color::blackColor());
  }
  dot->setImage(star);

  const uikit::Size labelSize = label->frame().size;
  // Centres the dot on the text: a 20-pt-high label with a 15-pt dot gives dotTop 2.5.
  const double dotTop = (labelSize.height - dotSize_) / 2;
  if (uikit::Application::sharedApplication().userInterfaceLayoutDirection() ==
      uikit::UserInterfaceLayoutDirection::rightToLeft) {
    // Right to left, the view keeps its width, takes the label's height and fills from the
    // trailing end: width 300, dot 15, margin 8 and label 100 put the dot at 202 and the label at
    // 109.
    const double width = frame().size.width;
    setFrame(uikit::Rect(frame().origin, uikit::Size{width, labelSize.height}));
    dot->setFrame(uikit::Rect(width - dotSize_ - kRightToLeftEndMargin, dotTop, dotSize_, dotSize_));
    label->setFrame(uikit::Rect(width - labelLeftMargin_ - labelSize.width - kRightToLeftEndMargin, 0,
                                labelSize.width, labelSize.height));
    return;
  }
  // Left to right, the bounds shrink to the label plus its margin; a 15-pt dot is drawn 14 pt
  // high.
  setBounds(uikit::Rect(0, 0, labelSize.width + labelLeftMargin_, labelSize.height));
  dot->setFrame(uikit::Rect(0, dotTop, dotSize_, dotSize_ / 15 * 14));
  label->setFrame(uikit::Rect(labelLeftMargin_, 0, labelSize.width, labelSize.height));
}

void TextWithDot::setValueForKey(const std::string& key, const foundation::Value& value) {
  if (key == "fontSize") {
    setFontSize(value.doubleValue());
  } else if (key == "text") {
    setText(value.string());
  } else if (key == "needScale") {
    setNeedScale(value.boolValue());
  } else if (key == "needLocalization") {
    setNeedLocalization(value.boolValue());
  } else if (key == "dotSize") {
    setDotSize(value.doubleValue());
  } else if (key == "labelLeftMargin") {
    setLabelLeftMargin(value.doubleValue());
  } else {
    // Unknown keys go to the base class.
    uikit::View::setValueForKey(key, value);
  }
}

}  // namespace tesvane
