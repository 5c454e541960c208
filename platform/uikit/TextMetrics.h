#pragma once
#include <string>
#include <vector>

#include "platform/uikit/Font.h"
#include "platform/uikit/Geometry.h"

namespace uikit {

// Deterministic text measurement without glyphs: every code point advances 0.5 × the font size, a line is
// 1.2 × the size high. Wrapping breaks at spaces; a word longer than the line breaks anywhere.
class TextMetrics {
 public:
  static std::size_t codePointCount(const std::string& utf8);
  static double widthOfLine(const std::string& line, const Font& font);
  // Lines as laid out in `width` (no limit when width <= 0). Explicit newlines always break.
  static std::vector<std::string> wrap(const std::string& text, const Font& font, double width);
  // The size of the text in maxSize: the widest line and all lines (only those that fit when the height is
  // limited, at least one). Without usesLineFragmentOrigin the text is one line. Callers ceil.
  static Rect boundingRectWithSize(const std::string& text, const Font& font, Size maxSize,
                                   bool usesLineFragmentOrigin = true);
};

}  // namespace uikit
