/*
 * Checks text measurement, label sizing and attributed-string runs against the simple font model
 * in the comment above the parameterised test. In that model each code point advances half the
 * font size and each line is 1.2 times the size tall. MetricsCase rows feed boundingRectWithSize
 * through gtest value parameters, and each row's name becomes the test's suffix. The label test
 * shows how numberOfLines changes sizeThatFits and sizeToFit. The attributed-string test checks
 * that ranges count UTF-16 units, and that runs split on addAttributes and merge back on
 * setAttributes.
 */
#include <string>
#include <vector>

#include "UIKitFixture.h"
#include "platform/uikit/AttributedString.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextMetrics.h"

using namespace uikit;

namespace {

// One measurement row: text at a system font size, the size it must fit in, whether it may wrap
// into line fragments, and the rect expected back.
struct MetricsCase {
  const char* name;
  const char* text;
  double fontSize;
  Size maxSize;
  bool lineFragments;
  Rect expected;
};

class MetricsTest : public ::testing::TestWithParam<MetricsCase> {};

// Advance 0.5 × size a code point, line 1.2 × size.
TEST_P(MetricsTest, BoundingRect) {
  const auto& c = GetParam();
  EXPECT_EQ(TextMetrics::boundingRectWithSize(c.text, Font::systemFontOfSize(c.fontSize), c.maxSize,
                                              c.lineFragments),
            c.expected);
}

// Traced through the model: "Hello" at 20 pt is 5 × 10 = 50 wide and 24 tall. "Привет" is 6 code
// points, so 30, not 12 UTF-8 bytes. In 40 points "aaa bbb ccc" wraps to "aaa bbb" (35) and "ccc",
// two lines making 24. At 20 wide "abcdefghij" breaks four letters a line, giving three lines of
// 12. A 20-point height keeps just one whole line. Without fragments "aaa bbb" stays a single
// 35-wide line, and empty text gives an empty rect.
INSTANTIATE_TEST_SUITE_P(
    Cases, MetricsTest,
    ::testing::Values(
        MetricsCase{"one_line", "Hello", 20, Size{1000, 1000}, true, Rect(0, 0, 50, 24)},
        MetricsCase{"code_points_not_bytes", "Привет", 10, Size{1000, 1000}, true, Rect(0, 0, 30, 12)},
        MetricsCase{"wraps_at_spaces", "aaa bbb ccc", 10, Size{40, 1000}, true, Rect(0, 0, 35, 24)},
        MetricsCase{"long_word_breaks_anywhere", "abcdefghij", 10, Size{20, 1000}, true, Rect(0, 0, 20, 36)},
        MetricsCase{"newline_breaks", "ab\ncd", 10, Size{1000, 1000}, true, Rect(0, 0, 10, 24)},
        MetricsCase{"height_limit_keeps_whole_lines", "aaa bbb ccc", 10, Size{40, 20}, true,
                    Rect(0, 0, 35, 12)},
        MetricsCase{"single_line_without_fragments", "aaa bbb", 10, Size{20, 1000}, false,
                    Rect(0, 0, 35, 12)},
        MetricsCase{"empty", "", 10, Size{100, 100}, true, Rect()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LabelTest, SizeThatFitsHonoursTheLineLimit) {
  auto label = std::make_shared<Label>(Rect(0, 0, 40, 100));
  label->setFont(Font::systemFontOfSize(10));
  label->setText("aaa bbb ccc ddd");
  // With the default single line the 40-point width does not cause wrapping, so the whole string
  // is one line of 15 × 5 = 75.
  EXPECT_EQ(label->sizeThatFits(Size{40, 0}), (Size{75, 12}));  // one line by default
  label->setNumberOfLines(0);
  // With no line limit the text wraps at 40 into "aaa bbb" and "ccc ddd", each 35 wide, giving two
  // lines of 12.
  EXPECT_EQ(label->sizeThatFits(Size{40, 0}), (Size{35, 24}));
  label->setNumberOfLines(1);
  label->sizeToFit();
  EXPECT_EQ(label->frame(), Rect(0, 0, 75, 12));
}

TEST(AttributedStringTest, RunsSplitAndMergeOnUtf16Ranges) {
  AttributedString s("Read the Terms 😀 now",
                     StringAttributes{Font::systemFontOfSize(12), {}, {}, {}, {}, {}, {}});
  auto terms = s.rangeOfString("Terms");
  // "Read the " is 9 UTF-16 units, so "Terms" starts at 9 and is 5 long.
  EXPECT_EQ(terms, (TextRange{9, 5}));
  StringAttributes link;
  link.link = "https://example.com/terms";
  link.underlineStyle = UnderlineStyle::single;
  s.addAttributes(link, terms);
  // Adding the link splits the one run into the text before "Terms", "Terms" itself, and the text
  // after it.
  ASSERT_EQ(s.runs().size(), 3u);
  EXPECT_EQ(s.attributesAtIndex(10).link, "https://example.com/terms");
  EXPECT_EQ(s.attributesAtIndex(10).font, Font::systemFontOfSize(12));  // added, not replaced
  // Counting units: "Read the Terms " is 15, the emoji 2, then a space and "now", 15 + 2 + 1 + 3 =
  // 21.
  EXPECT_EQ(s.length(), 21u);                                           // the emoji counts two units
  EXPECT_EQ(s.substring(s.rangeOfString("now")), "now");
  s.setAttributes(StringAttributes{Font::systemFontOfSize(12), {}, {}, {}, {}, {}, {}}, terms);
  // Resetting "Terms" to the surrounding attributes makes all three runs equal, so they collapse
  // into one.
  EXPECT_EQ(s.runs().size(), 1u);  // equal neighbours merge
}

}  // namespace
