#include "catalogue/DeviceImageUrl.h"

#include <gtest/gtest.h>

#include "platform/foundation/Console.h"

namespace tesvane {
namespace {

// The first value is 0 for phones and 1 for pads, and the second is the screen height in points.
// The third value separates the non-retina pad mini (1) from the 1024-point retina pad (2).
constexpr DeviceMeasures kPhone480{0, 480, 2};
constexpr DeviceMeasures kPhone568{0, 568, 2};
constexpr DeviceMeasures kPhone667{0, 667, 2};
constexpr DeviceMeasures kPhone736{0, 736, 3};
constexpr DeviceMeasures kPhone812{0, 812, 3};
constexpr DeviceMeasures kPhone844{0, 844, 3};
constexpr DeviceMeasures kPhone896{0, 896, 2};
constexpr DeviceMeasures kPadMini{1, 1024, 1};
constexpr DeviceMeasures kPad1024{1, 1024, 2};
constexpr DeviceMeasures kPadPro{1, 1366, 2};

struct LinkCase {
  const char* name;
  const char* link;
  // Passed as addPrefixToLink's second argument. On the 812 and 896 point phones it alone chooses
  // between -x (true) and -6p (false), while the 736 phone gets -6p with it set.
  bool iPhoneX;
  DeviceMeasures device;
  const char* expected;
};

class AddPrefixToLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(AddPrefixToLink, RewritesForTheDevice) {
  const LinkCase& c = GetParam();
  // Captures console output, so the rewrite's logging does not clutter the run.
  foundation::ConsoleCapture quiet;
  EXPECT_EQ(DeviceImageUrl::addPrefixToLink(c.link, c.iPhoneX, c.device), c.expected);
}

// Each case's name becomes the suffix of its test name, so names must be unique and contain only
// letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddPrefixToLink,
    ::testing::Values(
        LinkCase{"WwwRemovedLeavesTwoDots", "scheme://www.host.tld/dir/name.jpg", false, kPhone667,
                 "scheme://host.tld/dir/name-6.jpg"},
        LinkCase{"Small", "http://host.tld/name.jpg", false, kPhone480, "http://host.tld/name-4.jpg"},
        LinkCase{"Five", "http://host.tld/a/name.jpg", false, kPhone568, "http://host.tld/a/name-5.jpg"},
        LinkCase{"PlusSize", "http://host.tld/a/name.jpg", true, kPhone736, "http://host.tld/a/name-6p.jpg"},
        LinkCase{"TallWithoutOrder", "http://host.tld/a/name.jpg", false, kPhone812,
                 "http://host.tld/a/name-6p.jpg"},
        LinkCase{"TallWithOrder", "http://host.tld/a/name.jpg", true, kPhone812,
                 "http://host.tld/a/name-x.jpg"},
        LinkCase{"TallerWithOrder", "http://host.tld/a/name.jpg", true, kPhone896,
                 "http://host.tld/a/name-x.jpg"},
        LinkCase{"TallerWithoutOrder", "http://host.tld/a/name.jpg", false, kPhone896,
                 "http://host.tld/a/name-6p.jpg"},
        LinkCase{"PadNonRetina", "http://host.tld/a/name.jpg", false, kPadMini,
                 "http://host.tld/a/name-m.jpg"},
        LinkCase{"PadPro", "http://host.tld/a/name.jpg", true, kPadPro, "http://host.tld/a/name-pro.jpg"},
        LinkCase{"RetinaPadUnchanged", "http://www.host.tld/a/b.c.d/name.jpg", false, kPad1024,
                 "http://host.tld/a/b.c.d/name.jpg"},
        LinkCase{"IpadWordOnSix", "http://host.tld/ipad/name.jpg", false, kPhone667,
                 "http://host.tld/6/name-6.jpg"},
        LinkCase{"IPadWordOnRetinaTall", "http://host.tld/iPad/name.jpg", false, kPhone844,
                 "http://host.tld//name-6p.jpg"},
        LinkCase{"IpadWordOnPlus", "http://host.tld/ipad/name.jpg", false, kPhone736,
                 "http://host.tld/6Plus/name-6p.jpg"},
        LinkCase{"IpadWordOnMini", "http://host.tld/ipad/name.jpg", false, kPadMini,
                 "http://host.tld/mini/name-m.jpg"},
        // More than two dots: the suffix goes before the extension of the file name, nothing is cut.
        LinkCase{"SubdomainKeepsWholeLink", "scheme://cdn.host.tld/dir/name.jpg", false, kPhone667,
                 "scheme://cdn.host.tld/dir/name-6.jpg"},
        LinkCase{"DottedFileName", "http://host.tld/dir/a.v2.jpg", false, kPhone667,
                 "http://host.tld/dir/a.v2-6.jpg"},
        LinkCase{"DottedWithQuery", "http://media.localhost:1337/m/a.b.jpg?v=1", false, kPhone568,
                 "http://media.localhost:1337/m/a.b-5.jpg?v=1"},
        LinkCase{"NoExtensionInLastComponent", "http://a.b.c.d/dir/name", false, kPhone667,
                 "http://a.b.c.d/dir/name-6"},
        // Exactly two dots follow the plain rule, wherever the dots stand.
        LinkCase{"TwoDotsInHostAndDir", "http://a.b/c.d/name", false, kPhone667, "http://a.b/c-6.d/name"},
        LinkCase{"OneDot", "http://host/name.jpg", false, kPhone667, ""},
        LinkCase{"Empty", "", false, kPhone667, ""}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

TEST(DeviceImageUrl, RetinaPadLogsItsScreenSide) {
  foundation::ConsoleCapture console;
  // The 1024-point retina pad keeps its link unsuffixed, but the rewrite prints the screen side;
  // the check looks for it written with six decimals.
  DeviceImageUrl::addPrefixToLink("http://host.tld/a.jpg", false, kPad1024);
  EXPECT_TRUE(console.contains("1024.000000"));
}

TEST(DeviceImageUrl, WatchVariantReplacesEveryJpg) {
  // Every .jpg in the link gains -42, not only the final extension; a link without .jpg comes back
  // unchanged.
  EXPECT_EQ(DeviceImageUrl::watchImageUrl("http://h.tld/a.jpg/b.jpg"), "http://h.tld/a-42.jpg/b-42.jpg");
  EXPECT_EQ(DeviceImageUrl::watchImageUrl("http://h.tld/a.png"), "http://h.tld/a.png");
}

}  // namespace
}  // namespace tesvane
