#pragma once
#include <string>

#include "platform/uikit/View.h"

namespace tesvane {

// A star followed by a line of text, laid out for the application's writing direction. The content is built
// anew on every updateText.
class TextWithDot : public uikit::View {
 public:
  using uikit::View::View;
  std::string className() const override { return "TextWithDot"; }

  double fontSize() const { return fontSize_; }
  void setFontSize(double s) { fontSize_ = s; }
  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }
  bool needScale() const { return needScale_; }
  void setNeedScale(bool n) { needScale_ = n; }
  bool needLocalization() const { return needLocalization_; }
  void setNeedLocalization(bool n) { needLocalization_ = n; }
  double dotSize() const { return dotSize_; }
  void setDotSize(double s) { dotSize_ = s; }
  double labelLeftMargin() const { return labelLeftMargin_; }
  void setLabelLeftMargin(double m) { labelLeftMargin_ = m; }

  // Loaded from an interface file, the text is always localised.
  void awakeFromNib() override;
  void prepareForInterfaceBuilder() { updateText(); }
  void updateText() { updateText(text_); }
  virtual void updateText(const std::string& text);
  void setValueForKey(const std::string& key, const foundation::Value& value) override;

 private:
  double fontSize_ = 0;
  std::string text_;
  bool needScale_ = false;
  bool needLocalization_ = false;
  double dotSize_ = 0;
  double labelLeftMargin_ = 0;
};

}  // namespace tesvane
