#pragma once
#include <optional>
#include <string>

#include "platform/uikit/AttributedString.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/View.h"

namespace uikit {

enum class TextAlignment { left, center, right, justified, natural };
enum class LineBreakMode {
  byWordWrapping,
  byCharWrapping,
  byClipping,
  byTruncatingHead,
  byTruncatingTail,
  byTruncatingMiddle
};

// Text on screen, measured with TextMetrics.
class Label : public View {
 public:
  explicit Label(const Rect& frame = Rect());
  std::string className() const override { return "Label"; }

  // Setting text replaces attributed text and the reverse.
  const std::string& text() const { return text_; }
  virtual void setText(std::string text);
  std::optional<AttributedString> attributedText() const { return attributedText_; }
  virtual void setAttributedText(std::optional<AttributedString> text);
  Font font() const { return font_; }
  void setFont(Font f);
  Color textColor() const { return textColor_; }
  void setTextColor(Color c) { textColor_ = c; }
  std::optional<Color> highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(std::optional<Color> c) { highlightedTextColor_ = c; }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool h) { highlighted_ = h; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  // 0 = as many as needed.
  long numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(long n);
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode m) { lineBreakMode_ = m; }
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
  void setAdjustsFontSizeToFitWidth(bool a) { adjustsFontSize_ = a; }
  double minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(double f) { minimumScaleFactor_ = f; }
  double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
  void setPreferredMaxLayoutWidth(double w) { preferredMaxLayoutWidth_ = w; }

  // The lines as they show in the current bounds (limited by numberOfLines).
  std::vector<std::string> visibleLines() const;
  Size sizeThatFits(Size size) const override;
  Size intrinsicContentSize() const override;
  // Where the text draws in `bounds` (vertically centred, as labels do).
  virtual Rect textRectForBounds(const Rect& bounds, long numberOfLines) const;
  // Drawing hook: called with the text rect when the label draws (subclasses inset it).
  virtual void drawTextInRect(const Rect& rect);
  // Draws now: calls drawTextInRect with textRectForBounds; returns the rect it drew in.
  Rect draw();

  std::optional<std::string> dumpText() const override {
    std::string t = displayText();
    return t.empty() ? std::nullopt : std::optional<std::string>(t);
  }
  void setValueForKey(const std::string& key, const foundation::Value& value) override;

 protected:
  std::string displayText() const { return attributedText_ ? attributedText_->string() : text_; }
  // The first font of the attributed text, else the label's.
  Font effectiveFont() const;
  Rect lastDrawRect_;

 private:
  std::string text_;
  std::optional<AttributedString> attributedText_;
  Font font_ = Font::systemFontOfSize(17);
  Color textColor_ = Color::blackColor();
  std::optional<Color> highlightedTextColor_;
  bool highlighted_ = false;
  bool enabled_ = true;
  TextAlignment alignment_ = TextAlignment::natural;
  long numberOfLines_ = 1;
  LineBreakMode lineBreakMode_ = LineBreakMode::byTruncatingTail;
  bool adjustsFontSize_ = false;
  double minimumScaleFactor_ = 0;
  double preferredMaxLayoutWidth_ = 0;
};

}  // namespace uikit
