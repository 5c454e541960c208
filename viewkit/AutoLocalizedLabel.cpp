/*
 * Applies a localised text after a nib load and routes the label's interface-file attributes into
 * its fields.
 */
#include "viewkit/AutoLocalizedLabel.h"

#include "catalogue/FoundationExtensions.h"
#include "viewkit/ColorExtensions.h"

namespace tesvane {

void AutoLocalizedLabel::awakeFromNib() {
  uikit::Label::awakeFromNib();
  // The base wake-up runs first so the localised text is set last; an empty key keeps the nib's
  // own text.
  if (!localizationKey_.empty()) setText(localized(localizationKey_));
}

void AutoLocalizedLabel::setValueForKey(const std::string& key, const foundation::Value& value) {
  if (key == "localizationKey") {
    setLocalizationKey(value.string());
  } else if (key == "kaltoColor") {
    setKaltoColor(initWithHex(value.string()));
  } else if (key == "makeWhiteInKalto") {
    setMakeWhiteInKalto(value.boolValue());
  } else {
    // Any other key goes to the base label unchanged.
    uikit::Label::setValueForKey(key, value);
  }
}

}  // namespace tesvane
