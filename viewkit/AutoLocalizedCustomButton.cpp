/*
 * Sets up a button from interface-file keys once it wakes. It replaces the title with the
 * localised text for localizationKey, rounds corners to a pill when asked, and adds a horizontal
 * two-colour gradient layer. awakeFromNib lays out the superview first so the frame used for the
 * radius and gradient is final. layoutSubviews then keeps the gradient's frame and the corner
 * radius in step with later size changes. setValueForKey maps each interface-file key onto its
 * setter.
 */
#include "viewkit/AutoLocalizedCustomButton.h"

#include "catalogue/FoundationExtensions.h"
#include "viewkit/ColorExtensions.h"

namespace tesvane {

void AutoLocalizedCustomButton::awakeFromNib() {
  uikit::Button::awakeFromNib();
  // The frame is final only once the superview has laid out.
  if (auto parent = superview()) parent->layoutIfNeeded();
  // An empty key leaves whatever title the interface file set.
  if (!localizationKey_.empty()) {
    const std::string text = localized(localizationKey_);
    // An existing attributed title is replaced whole by the localised text, underlined in a fixed
    // grey; none of its other attributes carry over.
    if (attributedTitleForState(uikit::ControlState::normal)) {
      uikit::StringAttributes attributes;
      attributes.underlineStyle = uikit::UnderlineStyle::single;
      attributes.foregroundColor = uikit::Color(106 / 255.0, 106 / 255.0, 106 / 255.0, 1);
      setAttributedTitle(uikit::AttributedString(text, attributes), uikit::ControlState::normal);
    } else {
      // Setting the plain title without animation stops the new text from fading in.
      uikit::View::performWithoutAnimation([&] { setTitle(text, uikit::ControlState::normal); });
    }
  }
  // Half the height as radius turns the ends into semicircles, for example 20 for a 40-pt-high
  // button.
  if (needRoundCorner_) layer()->setCornerRadius(frame().size.height / 2);
  if (needAddGradientInTesvane_) addGradient();
}

void AutoLocalizedCustomButton::addGradient() {
  // Each call makes a new layer; only awakeFromNib calls it, and only when
  // needAddGradientInTesvane is set.
  gradientLayer_ = std::make_shared<uikit::GradientLayer>();
  gradientLayer_->setFrame(layer()->bounds());
  gradientLayer_->setStartPoint({0, 0.5});
  gradientLayer_->setEndPoint({1, 0.5});
  std::vector<uikit::Color> colors;
  // A colour the interface file left unset is drawn clear.
  colors.push_back(leftColor_.value_or(uikit::Color::clearColor()));
  colors.push_back(rightColor_.value_or(uikit::Color::clearColor()));
  gradientLayer_->setColors(std::move(colors));
  gradientLayer_->setLocations({0, 1});
  // Inserting at index 0 puts the gradient beneath the button's other layers, so the title and
  // image draw on top of it.
  layer()->insertSublayer(gradientLayer_, 0);
  setClipsToBounds(true);
}

void AutoLocalizedCustomButton::layoutSubviews() {
  uikit::Button::layoutSubviews();
  if (gradientLayer_) gradientLayer_->setFrame(layer()->bounds());
  if (needRoundCorner_) {
    layer()->setCornerRadius(frame().size.height / 2);
    setClipsToBounds(true);
  }
}

void AutoLocalizedCustomButton::setValueForKey(const std::string& key, const foundation::Value& value) {
  if (key == "localizationKey") {
    setLocalizationKey(value.string());
  } else if (key == "needAddGradientInKalto") {
    setNeedAddGradientInKalto(value.boolValue());
  } else if (key == "needAddGradientInTesvane") {
    setNeedAddGradientInTesvane(value.boolValue());
  } else if (key == "leftColor") {
    // Colour keys arrive as hex strings and are turned into colours by initWithHex.
    setLeftColor(initWithHex(value.string()));
  } else if (key == "rightColor") {
    setRightColor(initWithHex(value.string()));
  } else if (key == "needRoundCorner") {
    setNeedRoundCorner(value.boolValue());
  } else {
    uikit::Button::setValueForKey(key, value);
  }
}

}  // namespace tesvane
