#pragma once
#include <optional>
#include <string>

#include "platform/uikit/Color.h"
#include "platform/uikit/Label.h"

namespace tesvane {

// A label from an interface file whose text is the localisation of `localizationKey` (when set).
class AutoLocalizedLabel : public uikit::Label {
 public:
  using uikit::Label::Label;
  std::string className() const override { return "AutoLocalizedLabel"; }

  const std::string& localizationKey() const { return localizationKey_; }
  void setLocalizationKey(std::string key) { localizationKey_ = std::move(key); }
  // Accepted from interface files and kept; nothing reads them.
  std::optional<uikit::Color> kaltoColor() const { return kaltoColor_; }
  void setKaltoColor(std::optional<uikit::Color> c) { kaltoColor_ = c; }
  bool makeWhiteInKalto() const { return makeWhiteInKalto_; }
  void setMakeWhiteInKalto(bool m) { makeWhiteInKalto_ = m; }

  void awakeFromNib() override;
  // "localizationKey", "kaltoColor" (hex "RRGGBB"), "makeWhiteInKalto".
  void setValueForKey(const std::string& key, const foundation::Value& value) override;

 private:
  std::string localizationKey_;
  std::optional<uikit::Color> kaltoColor_;
  bool makeWhiteInKalto_ = false;
};

}  // namespace tesvane
