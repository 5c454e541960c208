/*
 * Keeps UTF-8 text with attribute runs counted in UTF-16 units, converting between the two by
 * walking the bytes. Once the text is non-empty, the runs cover all of it in order. apply splits
 * each run into the pieces before, inside and after the range and rewrites the inside ones.
 * normalize then joins neighbours with equal attributes. Appending shifts the other string's runs
 * by the current length and normalizes across the join.
 */
#include "platform/uikit/AttributedString.h"

#include <algorithm>

namespace uikit {

namespace {
// UTF-16 units of the code point starting with byte c.
std::size_t unitsOf(unsigned char c) { return (c & 0xF8) == 0xF0 ? 2 : 1; }

std::size_t utf16Length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    // Continuation bytes (10xxxxxx) are skipped and a four-byte lead counts 2 units, so "a€😀"
    // (1+3+4 bytes) has length 4.
    if ((c & 0xC0) != 0x80) n += unitsOf(c);
  }
  return n;
}
}  // namespace

void StringAttributes::merge(const StringAttributes& o) {
  if (o.font) font = o.font;
  if (o.foregroundColor) foregroundColor = o.foregroundColor;
  if (o.backgroundColor) backgroundColor = o.backgroundColor;
  if (o.link) link = o.link;
  if (o.underlineStyle) underlineStyle = o.underlineStyle;
  if (o.underlineColor) underlineColor = o.underlineColor;
  if (o.kern) kern = o.kern;
}

AttributedString::AttributedString(std::string text, StringAttributes attributes) : text_(std::move(text)) {
  length_ = utf16Length(text_);
  if (length_ > 0) runs_.push_back(Run{TextRange{0, length_}, std::move(attributes)});
}

std::size_t AttributedString::byteOffset(std::size_t utf16) const {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text_[i]);
    if ((c & 0xC0) == 0x80) continue;
    // Returns the byte where the code point at that unit starts; a unit inside a surrogate pair
    // gives the next code point's byte, and a unit past the end gives the text size.
    if (units >= utf16) return i;
    units += unitsOf(c);
  }
  return text_.size();
}

std::size_t AttributedString::utf16Offset(std::size_t byte) const {
  return utf16Length(text_.substr(0, byte));
}

StringAttributes AttributedString::attributesAtIndex(std::size_t index) const {
  for (const auto& r : runs_) {
    // An index past the end gives empty attributes.
    if (index >= r.range.location && index < r.range.location + r.range.length) return r.attributes;
  }
  return {};
}

TextRange AttributedString::rangeOfString(const std::string& sub) const {
  if (sub.empty()) return TextRange{TextRange::notFound, 0};
  auto pos = text_.find(sub);
  if (pos == std::string::npos) return TextRange{TextRange::notFound, 0};
  // find works on bytes, so the byte offset of the first match is converted to UTF-16.
  return TextRange{utf16Offset(pos), utf16Length(sub)};
}

std::string AttributedString::substring(TextRange r) const {
  if (r.location == TextRange::notFound || r.location >= length_) return "";
  std::size_t a = byteOffset(r.location);
  // The end is clamped to the length, so an overlong range yields the rest of the text.
  std::size_t b = byteOffset(std::min(length_, r.location + r.length));
  return text_.substr(a, b - a);
}

void AttributedString::apply(const StringAttributes& attributes, TextRange range, bool merge) {
  // A start past the end or an empty range changes nothing, and a range running past the end is
  // clipped. For a run [0,10) and range 3+4, the cuts are {0,3,7,10}, giving [0,3), a rewritten
  // [3,7) and [7,10).
  if (range.location >= length_ || range.length == 0) return;
  std::size_t end = std::min(length_, range.location + range.length);
  std::vector<Run> out;
  for (const auto& r : runs_) {
    std::size_t rs = r.range.location, re = r.range.location + r.range.length;
    // The parts of the run before, inside and after the range.
    std::size_t cuts[4] = {rs, std::clamp(range.location, rs, re), std::clamp(end, rs, re), re};
    for (int i = 0; i < 3; ++i) {
      // Empty pieces are dropped, for example every piece but the first when the range lies beyond
      // this run.
      if (cuts[i + 1] <= cuts[i]) continue;
      Run piece{TextRange{cuts[i], cuts[i + 1] - cuts[i]}, r.attributes};
      if (i == 1) {
        if (merge) {
          // Adding merges, so members unset in `attributes` keep the run's values; setting
          // replaces them all.
          piece.attributes.merge(attributes);
        } else {
          piece.attributes = attributes;
        }
      }
      out.push_back(piece);
    }
  }
  runs_ = std::move(out);
  normalize();
}

void AttributedString::normalize() {
  std::vector<Run> out;
  for (auto& r : runs_) {
    // Runs are contiguous, so growing the previous run's length keeps the whole text covered.
    if (!out.empty() && out.back().attributes == r.attributes) {
      out.back().range.length += r.range.length;
    } else {
      out.push_back(r);
    }
  }
  runs_ = std::move(out);
}

void AttributedString::addAttributes(const StringAttributes& attributes, TextRange range) {
  apply(attributes, range, true);
}

void AttributedString::setAttributes(const StringAttributes& attributes, TextRange range) {
  apply(attributes, range, false);
}

void AttributedString::appendAttributedString(const AttributedString& other) {
  std::size_t base = length_;
  text_ += other.text_;
  length_ += other.length_;
  for (auto r : other.runs_) {
    // The other string's runs start at 0, so they are shifted to follow the current text.
    r.range.location += base;
    runs_.push_back(r);
  }
  normalize();
}

void AttributedString::append(const std::string& text, StringAttributes attributes) {
  appendAttributedString(AttributedString(text, std::move(attributes)));
}

bool AttributedString::operator==(const AttributedString& o) const {
  // Length is not compared, since it follows from the text.
  if (text_ != o.text_ || runs_.size() != o.runs_.size()) return false;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    if (runs_[i].range != o.runs_[i].range || runs_[i].attributes != o.runs_[i].attributes) return false;
  }
  return true;
}

}  // namespace uikit
