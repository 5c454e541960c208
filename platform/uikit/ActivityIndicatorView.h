/*
 * Declares a spinner view that keeps its style, optional color, animating state and
 * hide-when-stopped flag as plain fields. The constructor sizes the view from the style and hides
 * it, and start, stop and the flag setter keep its visibility in step with those flags.
 */
#pragma once
#include <optional>

#include "platform/uikit/View.h"

namespace uikit {

enum class ActivityIndicatorViewStyle { whiteLarge, white, gray, medium, large };

// A spinner; hidden while stopped unless told otherwise.
class ActivityIndicatorView : public View {
 public:
  explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::white);
  std::string className() const override { return "ActivityIndicatorView"; }
  ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
  // Changing the style later does not resize the view; only the constructor sizes from it.
  void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle s) { style_ = s; }
  // Empty until setColor gives one.
  std::optional<Color> color() const { return color_; }
  void setColor(std::optional<Color> c) { color_ = c; }
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool h);
  // Adds "animating" to the dump only while the spinner runs.
  std::vector<std::string> dumpExtras() const override;

 private:
  ActivityIndicatorViewStyle style_;
  std::optional<Color> color_;
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
};

}  // namespace uikit
