/*
 * Declares the blur effect as a plain value compared by its style, and the view that carries an
 * optional effect and builds its content view on first request.
 */
#pragma once
#include <memory>
#include <optional>

#include "platform/uikit/View.h"

namespace uikit {

// The values are explicit and skip 3; dumpExtras names all five.
enum class BlurEffectStyle { extraLight = 0, light = 1, dark = 2, regular = 4, prominent = 5 };

// Defaults to light; effectWithStyle builds one from the given style.
struct BlurEffect {
  BlurEffectStyle style = BlurEffectStyle::light;
  static BlurEffect effectWithStyle(BlurEffectStyle s) { return BlurEffect{s}; }
  bool operator==(const BlurEffect&) const = default;
};

// A blur over what lies behind; subviews go into contentView.
class VisualEffectView : public View {
 public:
  // With no effect the view dumps as blur=none; the frame defaults to an empty Rect.
  explicit VisualEffectView(std::optional<BlurEffect> effect = std::nullopt, const Rect& frame = Rect())
      : View(frame), effect_(effect) {}
  std::string className() const override { return "VisualEffectView"; }
  std::optional<BlurEffect> effect() const { return effect_; }
  void setEffect(std::optional<BlurEffect> e) { effect_ = e; }
  // Created on first use, filling the view.
  std::shared_ptr<View> contentView();
  void layoutSubviews() override;
  std::vector<std::string> dumpExtras() const override;

 private:
  std::optional<BlurEffect> effect_;
  std::shared_ptr<View> contentView_;
};

}  // namespace uikit
