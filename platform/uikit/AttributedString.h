#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Color.h"
#include "platform/uikit/Font.h"

namespace uikit {

enum class UnderlineStyle { none = 0, single = 1, thick = 2, doubleLine = 9 };

// Attributes of a run of text; unset members inherit.
struct StringAttributes {
  std::optional<Font> font;
  std::optional<Color> foregroundColor;
  std::optional<Color> backgroundColor;
  std::optional<std::string> link;
  std::optional<UnderlineStyle> underlineStyle;
  std::optional<Color> underlineColor;
  std::optional<double> kern;
  bool operator==(const StringAttributes&) const = default;
  // Members set in `o` win.
  void merge(const StringAttributes& o);
};

// A range in UTF-16 code units, as text APIs count.
struct TextRange {
  std::size_t location = 0;
  std::size_t length = 0;
  bool operator==(const TextRange&) const = default;
  static constexpr std::size_t notFound = static_cast<std::size_t>(-1);
};

// Text with attribute runs. Mutable (one class for both the plain and the mutable kind).
class AttributedString {
 public:
  struct Run {
    TextRange range;
    StringAttributes attributes;
  };

  AttributedString() = default;
  explicit AttributedString(std::string text, StringAttributes attributes = {});

  const std::string& string() const { return text_; }
  // Length in UTF-16 code units.
  std::size_t length() const { return length_; }
  // Runs covering the whole text, in order, adjacent equal runs merged.
  const std::vector<Run>& runs() const { return runs_; }
  StringAttributes attributesAtIndex(std::size_t index) const;
  // The UTF-16 range of the first occurrence of `sub`, location notFound when absent.
  TextRange rangeOfString(const std::string& sub) const;
  // The UTF-8 text of a range.
  std::string substring(TextRange r) const;

  void addAttributes(const StringAttributes& attributes, TextRange range);
  void setAttributes(const StringAttributes& attributes, TextRange range);
  void appendAttributedString(const AttributedString& other);
  void append(const std::string& text, StringAttributes attributes = {});

  bool operator==(const AttributedString&) const;

 private:
  std::size_t byteOffset(std::size_t utf16) const;
  std::size_t utf16Offset(std::size_t byte) const;
  void apply(const StringAttributes& attributes, TextRange range, bool merge);
  void normalize();
  std::string text_;
  std::size_t length_ = 0;
  std::vector<Run> runs_;
};

}  // namespace uikit
