/*
 * Lays out a label's text: it holds plain or attributed text, where setting one replaces the
 * other, and measures the shown text with TextMetrics::wrap and TextMetrics::widthOfLine, capped
 * by numberOfLines. sizeThatFits and intrinsicContentSize report sizes from that measurement. draw
 * asks the virtual textRectForBounds for a rect, hands it to drawTextInRect, and returns whatever
 * lastDrawRect_ then holds. The text, font and line-count setters call setNeedsLayout.
 */
#include "platform/uikit/Label.h"

#include <cmath>

#include "platform/uikit/TextMetrics.h"

namespace uikit {

// A new label takes no touches and is not opaque.
Label::Label(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
}

void Label::setText(std::string text) {
  text_ = std::move(text);
  // Dropping the attributed text makes displayText fall back to text_.
  attributedText_.reset();
  setNeedsLayout();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
  attributedText_ = std::move(text);
  // text_ mirrors the attributed string so text() stays in step; passing nullopt leaves it empty.
  text_ = attributedText_ ? attributedText_->string() : "";
  setNeedsLayout();
}

void Label::setFont(Font f) {
  font_ = std::move(f);
  setNeedsLayout();
}

void Label::setNumberOfLines(long n) {
  // A negative count clamps to 0, which means as many lines as needed.
  numberOfLines_ = n < 0 ? 0 : n;
  setNeedsLayout();
}

Font Label::effectiveFont() const {
  // Only the first run's font is used, so fonts in later runs do not change measurement.
  if (attributedText_ && !attributedText_->runs().empty()) {
    if (auto f = attributedText_->runs().front().attributes.font) return *f;
  }
  return font_;
}

std::vector<std::string> Label::visibleLines() const {
  // Single-line labels wrap with width 0, then any pieces are joined with spaces into one line;
  // for example "Hello" and "world" become "Hello world".
  auto lines = TextMetrics::wrap(displayText(), effectiveFont(), numberOfLines_ == 1 ? 0 : bounds().width());
  if (numberOfLines_ == 1 && !lines.empty()) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? " " : "") + lines[i];
    lines = {joined};
  }
  if (numberOfLines_ > 0 && lines.size() > std::size_t(numberOfLines_))
    lines.resize(std::size_t(numberOfLines_));
  return lines;
}

Size Label::sizeThatFits(Size size) const {
  std::string text = displayText();
  // Empty text measures 0 × 0 whatever the font.
  if (text.empty()) return Size{0, 0};
  Font font = effectiveFont();
  double width = numberOfLines_ == 1 ? 0 : (size.width > 0 ? size.width : 0);
  auto lines = TextMetrics::wrap(text, font, width);
  // In single-line mode newlines become spaces and the whole text is measured as one line; for
  // example "a\nb" becomes "a b".
  if (numberOfLines_ == 1) {
    std::string one = text;
    for (auto& c : one) {
      if (c == '\n') c = ' ';
    }
    lines = {one};
  }
  if (numberOfLines_ > 0 && lines.size() > std::size_t(numberOfLines_))
    lines.resize(std::size_t(numberOfLines_));
  double w = 0;
  for (const auto& l : lines) w = std::max(w, TextMetrics::widthOfLine(l, font));
  // Both sides round up; for example a widest line of 41.2 and 3 lines of height 20.5 give 42 ×
  // 62.
  return Size{std::ceil(w), std::ceil(double(lines.size()) * font.lineHeight())};
}

Size Label::intrinsicContentSize() const {
  // A positive preferredMaxLayoutWidth wins; otherwise multi-line labels use the current bounds
  // width and single-line labels use 0.
  double width =
      preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : (numberOfLines_ == 1 ? 0 : bounds().width());
  return sizeThatFits(Size{width, 0});
}

Rect Label::textRectForBounds(const Rect& b, long numberOfLines) const {
  Font font = effectiveFont();
  auto lines = TextMetrics::wrap(displayText(), font, numberOfLines == 1 ? 0 : b.width());
  // A single-line label keeps only the first wrapped line.
  if (numberOfLines == 1) lines.resize(std::min<std::size_t>(lines.size(), 1));
  if (numberOfLines > 0 && lines.size() > std::size_t(numberOfLines))
    lines.resize(std::size_t(numberOfLines));
  // Height and width are clipped to the bounds and the rect is centred vertically at minX; for
  // example a bounds height of 100 with 2 lines of 20 gives h 40 at minY + 30.
  double h = std::min(b.height(), double(lines.size()) * font.lineHeight());
  double w = 0;
  for (const auto& l : lines) w = std::max(w, TextMetrics::widthOfLine(l, font));
  w = std::min(w, b.width());
  return Rect(b.minX(), b.minY() + (b.height() - h) / 2, w, h);
}

// draw returns lastDrawRect_, so an override that does not store its rect leaves draw reporting
// the previous one.
void Label::drawTextInRect(const Rect& rect) { lastDrawRect_ = rect; }

Rect Label::draw() {
  Rect r = textRectForBounds(bounds(), numberOfLines_);
  drawTextInRect(r);
  return lastDrawRect_;
}

// Only text, numberOfLines and minimumScaleFactor are handled here; numberOfLines goes through
// setNumberOfLines, so negatives clamp. Every other key goes to View.
void Label::setValueForKey(const std::string& key, const foundation::Value& value) {
  if (key == "text") {
    setText(value.string());
  } else if (key == "numberOfLines") {
    setNumberOfLines(static_cast<long>(value.integerValue()));
  } else if (key == "minimumScaleFactor") {
    setMinimumScaleFactor(value.doubleValue());
  } else {
    View::setValueForKey(key, value);
  }
}

}  // namespace uikit
