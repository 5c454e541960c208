/*
 * Lays out a text view's attributed text with TextMetrics and maps between points, UTF-16
 * character indexes and link runs. layoutLines finds each wrapped line again in the source string
 * to recover its UTF-16 start and the width of each character; characterIndexAtPoint, rectOfLink
 * and updateContentSize build on it. Link taps from tapLink or from a lifted finger go through
 * follow, which asks the delegate before the application opens the URL. Text and font setters, and
 * each layout pass, refresh the scroll content size.
 */
#include "platform/uikit/TextView.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/TextMetrics.h"
#include "platform/uikit/Touch.h"

namespace uikit {

void TextView::setText(std::string t) {
  // Plain text becomes one run with the current font and colour; a later setFont does not restyle
  // the existing runs.
  attributedText_ = AttributedString(std::move(t), StringAttributes{font_, textColor_, {}, {}, {}, {}, {}});
  updateContentSize();
}

void TextView::setAttributedText(AttributedString t) {
  attributedText_ = std::move(t);
  updateContentSize();
}

void TextView::setFont(Font f) {
  font_ = std::move(f);
  updateContentSize();
}

void TextView::layoutSubviews() {
  ScrollView::layoutSubviews();
  updateContentSize();
}

void TextView::setDelegate(const std::weak_ptr<ScrollViewDelegate>& d) {
  ScrollView::setDelegate(d);
  // Keeps a typed copy when the delegate is also a TextViewDelegate; otherwise textDelegate()
  // returns null.
  textDelegate_ = std::dynamic_pointer_cast<TextViewDelegate>(d.lock());
}

namespace {

constexpr double kLinePadding = 5;

// UTF-16 code units of the UTF-8 sequence that starts with `lead`.
std::size_t utf16Units(unsigned char lead) { return lead >= 0xF0 ? 2 : 1; }

}  // namespace

const AttributedString::Run* TextView::linkRun(const std::string& text) const {
  for (const auto& run : attributedText_.runs()) {
    if (!run.attributes.link) continue;
    // Matches the first link run whose visible text contains `text`, or whose address equals it
    // exactly.
    if (attributedText_.substring(run.range).find(text) != std::string::npos || *run.attributes.link == text)
      return &run;
  }
  return nullptr;
}

void TextView::follow(const AttributedString::Run& run) {
  auto keep = self<TextView>();
  // The run is a reference into attributedText_, so its address and range are copied before the
  // delegate runs.
  const std::string url = *run.attributes.link;
  const TextRange range = run.range;
  bool open = true;
  if (auto d = textDelegate()) open = d->shouldInteractWithURL(*this, url, range);
  if (open) Application::sharedApplication().openURL(url);
}

bool TextView::tapLink(const std::string& text) {
  if (const auto* run = linkRun(text)) {
    follow(*run);
    return true;
  }
  foundation::print("text view: no link \"" + text + "\"");
  return false;
}

std::vector<TextView::Line> TextView::layoutLines() const {
  const std::string& text = attributedText_.string();
  // The width is what the insets and the 5 pt padding on each side leave; a result of zero or less
  // makes wrap apply no limit.
  const double width =
      bounds().size.width - textContainerInset_.left - textContainerInset_.right - 2 * kLinePadding;
  std::vector<Line> lines;
  // Each wrapped line is a stretch of the text: find it from where the previous one ended.
  std::size_t byte = 0;
  std::size_t unit = 0;
  for (const auto& shown : TextMetrics::wrap(text, font_, width)) {
    // Wrapping drops the spaces at line breaks, so each line is searched forward from the previous
    // end, and the skipped bytes still advance the UTF-16 counter.
    const auto at = text.find(shown, byte);
    if (at == std::string::npos) break;
    for (; byte < at; ++byte) {
      if ((static_cast<unsigned char>(text[byte]) & 0xC0) != 0x80) unit += utf16Units(text[byte]);
    }
    Line line{unit, {}};
    for (const auto end = at + shown.size(); byte < end; ++byte) {
      const auto c = static_cast<unsigned char>(text[byte]);
      if ((c & 0xC0) == 0x80) continue;
      line.units.push_back(utf16Units(c));
      unit += line.units.back();
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::optional<std::size_t> TextView::characterIndexAtPoint(Point point) const {
  const double x = point.x - textContainerInset_.left - kLinePadding;
  const double y = point.y - textContainerInset_.top;
  if (x < 0 || y < 0 || font_.advance() <= 0) return std::nullopt;
  const auto lines = layoutLines();
  // Truncating division picks the row and the column. With a 12 pt font (line height 14.4, advance
  // 6), a point 20 right and 30 down from the text origin falls in row 2, column 3.
  const auto row = static_cast<std::size_t>(y / font_.lineHeight());
  const auto column = static_cast<std::size_t>(x / font_.advance());
  if (row >= lines.size() || column >= lines[row].units.size()) return std::nullopt;
  std::size_t index = lines[row].start;
  // The column counts characters, and summing their widths turns it into a UTF-16 index.
  for (std::size_t i = 0; i < column; ++i) index += lines[row].units[i];
  return index;
}

std::optional<Rect> TextView::rectOfLink(const std::string& text) const {
  const auto* run = linkRun(text);
  if (!run) return std::nullopt;
  const auto lines = layoutLines();
  for (std::size_t row = 0; row < lines.size(); ++row) {
    std::size_t index = lines[row].start;
    for (std::size_t column = 0; column < lines[row].units.size(); ++column) {
      // The box is that of the first laid-out character inside the run's UTF-16 range.
      if (index >= run->range.location && index < run->range.location + run->range.length) {
        return Rect{textContainerInset_.left + kLinePadding + double(column) * font_.advance(),
                    textContainerInset_.top + double(row) * font_.lineHeight(), font_.advance(),
                    font_.lineHeight()};
      }
      index += lines[row].units[column];
    }
  }
  return std::nullopt;
}

void TextView::updateContentSize() {
  const double height = double(layoutLines().size()) * font_.lineHeight() + textContainerInset_.top +
                        textContainerInset_.bottom;
  // The content width follows the bounds, so the view scrolls only vertically.
  setContentSize(Size{bounds().size.width, height});
}

void TextView::touchesEnded(const Touches& touches, const Event& event) {
  // Only a single-finger lift on selectable, non-editable text is mapped to a character; in every
  // other case the index stays empty and the loop matches nothing.
  const auto index = !editable_ && selectable_ && touches.size() == 1
                         ? characterIndexAtPoint(touches.front()->locationInView(self<View>()))
                         : std::nullopt;
  for (const auto& run : attributedText_.runs()) {
    if (index && run.attributes.link && *index >= run.range.location &&
        *index < run.range.location + run.range.length) {
      follow(run);
      return;
    }
  }
  // When no link is under the finger, normal scroll-view handling takes over.
  ScrollView::touchesEnded(touches, event);
}

}  // namespace uikit
