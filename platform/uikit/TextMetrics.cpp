/*
 * Measures and wraps text by counting UTF-8 code points, each as wide as the font's advance. wrap
 * turns the width into a number of characters per line and splits the text at newlines.
 * wrapParagraph then packs space-separated words greedily and breaks any over-long word by code
 * point. boundingRectWithSize reuses wrap, limits the line count to the height and takes the width
 * of the widest line it keeps.
 */
#include "platform/uikit/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace uikit {

namespace {
// Byte offsets of each code point start, plus the end.
std::vector<std::size_t> codePointStarts(const std::string& s) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Every byte that is not a continuation byte (10xxxxxx) starts a code point.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  starts.push_back(s.size());
  return starts;
}

// Empty pieces are kept: "a  b" gives a, an empty string and b, and a trailing separator yields a
// final empty string.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    auto pos = s.find(sep, start);
    if (pos == std::string::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, pos - start));
    start = pos + 1;
  }
}

void wrapParagraph(const std::string& para, std::size_t perLine, std::vector<std::string>& out) {
  // Zero means no width limit, so the paragraph stays on one line.
  if (perLine == 0) {
    out.push_back(para);
    return;
  }
  std::string line;
  std::size_t lineCount = 0;
  auto flush = [&] {
    out.push_back(line);
    line.clear();
    lineCount = 0;
  };
  for (const auto& word : split(para, ' ')) {
    std::size_t n = TextMetrics::codePointCount(word);
    if (word.empty()) {
      // Runs of spaces stay inside the line.
      if (lineCount > 0 && lineCount + 1 <= perLine) {
        line += ' ';
        ++lineCount;
      }
      continue;
    }
    // The space before a word counts only when the line already holds something. With perLine 10,
    // "hello" followed by "world" needs 11, so "world" starts a new line.
    std::size_t needed = lineCount == 0 ? n : lineCount + 1 + n;
    if (needed <= perLine) {
      if (lineCount > 0) {
        line += ' ';
        ++lineCount;
      }
      line += word;
      lineCount += n;
      continue;
    }
    if (lineCount > 0) flush();
    // A word longer than the line breaks anywhere.
    auto starts = codePointStarts(word);
    std::size_t i = 0;
    // Chunks of perLine code points go out, and the remainder of 1 to perLine becomes the open
    // line. With perLine 4 and a 10-code-point word, two chunks of 4 are emitted and 2 code points
    // stay.
    while (n - i > perLine) {
      out.push_back(word.substr(starts[i], starts[i + perLine] - starts[i]));
      i += perLine;
    }
    line = word.substr(starts[i]);
    lineCount = n - i;
  }
  // Trailing spaces do not take width.
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out.push_back(line);
}
}  // namespace

std::size_t TextMetrics::codePointCount(const std::string& utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

double TextMetrics::widthOfLine(const std::string& line, const Font& font) {
  return double(codePointCount(line)) * font.advance();
}

std::vector<std::string> TextMetrics::wrap(const std::string& text, const Font& font, double width) {
  std::vector<std::string> lines;
  std::size_t perLine = 0;
  if (width > 0 && font.advance() > 0) {
    // A tiny epsilon keeps exact fits on one line despite floating-point noise.
    perLine = std::max<std::size_t>(1, std::size_t(std::floor(width / font.advance() + 1e-9)));
  }
  for (const auto& para : split(text, '\n')) wrapParagraph(para, perLine, lines);
  return lines;
}

Rect TextMetrics::boundingRectWithSize(const std::string& text, const Font& font, Size maxSize,
                                       bool usesLineFragmentOrigin) {
  if (text.empty()) return Rect();
  std::vector<std::string> lines;
  if (usesLineFragmentOrigin) {
    lines = wrap(text, font, maxSize.width);
  } else {
    std::string one = text;
    std::replace(one.begin(), one.end(), '\n', ' ');
    lines.push_back(one);
  }
  std::size_t count = lines.size();
  // A height of 0, or 1e8 and above, counts as unlimited.
  if (maxSize.height > 0 && maxSize.height < 1e8) {
    std::size_t fit = std::size_t(std::floor(maxSize.height / font.lineHeight() + 1e-9));
    // Never fewer than one line, even when a single line is taller than the height.
    count = std::max<std::size_t>(1, std::min(count, fit));
  }
  double w = 0;
  for (std::size_t i = 0; i < count; ++i) w = std::max(w, widthOfLine(lines[i], font));
  return Rect(0, 0, w, double(count) * font.lineHeight());
}

}  // namespace uikit
