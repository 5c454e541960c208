/*
 * Rescales a label's font once the interface file has loaded it, on every device but iPad. Each
 * character of attributed text is refitted, or else the label's plain font. scaledSize multiplies
 * a size by InterfaceDeviceClass::screenScale(), but on a phone whose long side is 812 points it
 * uses iPhoneXFontSize when that is 1 or more. setValueForKey routes the iPhoneXFontSize key from
 * the interface file into that field.
 */
#include "viewkit/AutoFontSizeLabel.h"

#include "viewkit/InterfaceDeviceClass.h"

namespace tesvane {

double AutoFontSizeLabel::scaledSize(double size) const {
  // A value below 1 (the default 0) means unset, so even 812-pt phones fall back to the scaled
  // size.
  if (iPhoneXFontSize_ >= 1 && InterfaceDeviceClass::isPhoneWithLongSide(812)) {
    return static_cast<double>(iPhoneXFontSize_);
  }
  return size * InterfaceDeviceClass::screenScale();
}

void AutoFontSizeLabel::awakeFromNib() {
  AutoLocalizedLabel::awakeFromNib();
  if (InterfaceDeviceClass::isPad()) return;
  if (auto text = attributedText(); text && text->length() > 0) {
    // Fonts are read from the original text and written into a copy one character at a time. Runs
    // with different fonts each keep their own face at a scaled size, and characters without a
    // font are left alone.
    uikit::AttributedString edited = *text;
    for (std::size_t i = 0; i < edited.length(); ++i) {
      const auto font = text->attributesAtIndex(i).font;
      if (!font) continue;
      uikit::StringAttributes attributes;
      attributes.font = font->fontWithSize(scaledSize(font->pointSize()));
      edited.addAttributes(attributes, uikit::TextRange{i, 1});
    }
    setAttributedText(edited);
    // Returning here keeps the plain font from being scaled a second time on top of the attributed
    // text.
    return;
  }
  setFont(font().fontWithSize(scaledSize(font().pointSize())));
}

void AutoFontSizeLabel::setValueForKey(const std::string& key, const foundation::Value& value) {
  if (key == "iPhoneXFontSize") {
    setIPhoneXFontSize(static_cast<long>(value.integerValue()));
  } else {
    AutoLocalizedLabel::setValueForKey(key, value);
  }
}

}  // namespace tesvane
