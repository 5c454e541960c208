/*
 * Declares a button configured from an interface file through setValueForKey, which stores a
 * localisation key, two independent gradient flags, optional left and right colours and a
 * round-corner flag in plain fields with matching accessors. awakeFromNib, addGradient and
 * layoutSubviews are the overridable hooks that act on those fields. The gradient layer has only a
 * getter, so only the class itself can create or replace it. Every flag starts false, and both
 * colours and the layer start empty.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/GradientLayer.h"

namespace tesvane {

// A button from an interface file: a localised title, optional round ends and an optional left-to-right
// gradient that follows the button's size.
class AutoLocalizedCustomButton : public uikit::Button {
 public:
  using uikit::Button::Button;
  std::string className() const override { return "AutoLocalizedCustomButton"; }

  const std::string& localizationKey() const { return localizationKey_; }
  void setLocalizationKey(std::string key) { localizationKey_ = std::move(key); }
  bool needAddGradientInKalto() const { return needAddGradientInKalto_; }
  void setNeedAddGradientInKalto(bool n) { needAddGradientInKalto_ = n; }
  bool needAddGradientInTesvane() const { return needAddGradientInTesvane_; }
  void setNeedAddGradientInTesvane(bool n) { needAddGradientInTesvane_ = n; }
  std::optional<uikit::Color> leftColor() const { return leftColor_; }
  void setLeftColor(std::optional<uikit::Color> c) { leftColor_ = c; }
  std::optional<uikit::Color> rightColor() const { return rightColor_; }
  void setRightColor(std::optional<uikit::Color> c) { rightColor_ = c; }
  bool needRoundCorner() const { return needRoundCorner_; }
  void setNeedRoundCorner(bool n) { needRoundCorner_ = n; }
  std::shared_ptr<uikit::GradientLayer> gradientLayer() const { return gradientLayer_; }

  void awakeFromNib() override;
  virtual void addGradient();
  void layoutSubviews() override;
  // "localizationKey", "needAddGradientInKalto", "needAddGradientInTesvane", "leftColor" and "rightColor"
  // (hex "RRGGBB"), "needRoundCorner".
  void setValueForKey(const std::string& key, const foundation::Value& value) override;

 private:
  // Empty until set; the key is moved in, not copied, by its setter.
  std::string localizationKey_;
  // Independent of the next flag; either, both or neither may be set.
  bool needAddGradientInKalto_ = false;
  bool needAddGradientInTesvane_ = false;
  // Empty optionals mean no colour was given; a colour set from hex is always opaque.
  std::optional<uikit::Color> leftColor_;
  std::optional<uikit::Color> rightColor_;
  bool needRoundCorner_ = false;
  // Null until the class makes a layer; the getter shares ownership with the caller, so the layer
  // can outlive the button.
  std::shared_ptr<uikit::GradientLayer> gradientLayer_;
};

}  // namespace tesvane
