/*
 * Tests small helpers from the catalogue and view kit: spotting video URLs, linking the first
 * occurrence of a word in attributed text, localising through the main bundle with fallback to the
 * key, formatting dates in the default time zone, and the styles given to a progress ring and a
 * refresh control. Tests that change process-wide state, such as the bundle root, default time
 * zone or device globals, restore it before they end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "catalogue/DeviceGlobals.h"
#include "catalogue/FoundationExtensions.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/TimeZone.h"
#include "platform/uikit/Screen.h"
#include "support/TempHome.h"
#include "tests/unit/viewkit/ViewKitFixture.h"
#include "viewkit/ControlStyles.h"

using foundation::Url;

class SmallExtensionsTest : public viewkit_test::ViewKitTest {};

TEST_F(SmallExtensionsTest, VideoNamesAreCaseSensitive) {
  struct Case {
    const char* url;
    bool video;
  };
  // The check is neither on the final extension nor case-insensitive. a.mp4.jpg counts as video,
  // while lowercase .mov, uppercase .MP4, a directory named media.MOV and .mp4 in the query do
  // not.
  const Case cases[] = {
      {"http://media.localhost:1337/media/live/live-1.MOV", true},
      {"http://media.localhost:1337/media/live/live-1.mp4", true},
      {"http://media.localhost:1337/media/live/live-1.mov", false},
      {"http://media.localhost:1337/media/live/live-1.MP4", false},
      {"http://media.localhost:1337/media/live/live-1.jpg", false},
      {"http://media.localhost:1337/media/a.mp4.jpg", true},
      {"http://media.localhost:1337/media.MOV/still.jpg", false},
      {"http://media.localhost:1337/media/still.jpg?as=.mp4", false},
  };
  for (const auto& c : cases) {
    auto url = Url::parse(c.url);
    // ASSERT stops the test on an unparsable string, since the dereference below would otherwise
    // fail.
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(tesvane::isVideo(*url), c.video) << c.url;
  }
}

TEST_F(SmallExtensionsTest, LinksTheFirstOccurrenceOnly) {
  // The text holds "Terms" twice in that exact case plus a lowercase "terms". Only the first exact
  // match gets the link. When nothing matches, including a differently cased word, setLink returns
  // false and leaves the text equal.
  uikit::AttributedString text("I agree to the Terms and the terms of Terms");
  EXPECT_TRUE(tesvane::setLink(text, "Terms", "https://example.org/terms"));
  auto first = text.rangeOfString("Terms");
  EXPECT_EQ(text.attributesAtIndex(first.location).link, "https://example.org/terms");
  EXPECT_FALSE(text.attributesAtIndex(text.length() - 1).link);  // the last "Terms" stays plain
  auto before = text;
  EXPECT_FALSE(tesvane::setLink(text, "Privacy", "https://example.org/privacy"));
  EXPECT_FALSE(tesvane::setLink(text, "TERMS", "https://example.org/privacy"));
  EXPECT_EQ(text, before);
}

TEST_F(SmallExtensionsTest, LocalizedFallsBackToTheKey) {
  // Writes an en.strings table into a temporary folder and points the main bundle there, so
  // localized() reads only this file. The EXPECTs do not abort, so the old root is always restored
  // for later tests.
  testing_support::TempHome folder;
  std::filesystem::create_directories(folder.path() + "/strings");
  std::ofstream(folder.path() + "/strings/en.strings") << "\"shareMessage\" = \"Look at this wallpaper\";\n";
  auto& bundle = foundation::Bundle::main();
  std::string oldRoot = bundle.resourcesRoot();
  bundle.setResourcesRoot(folder.path());
  EXPECT_EQ(tesvane::localized("shareMessage"), "Look at this wallpaper");
  EXPECT_EQ(tesvane::localized("noSuchKey"), "noSuchKey");
  bundle.setResourcesRoot(oldRoot);
}

TEST_F(SmallExtensionsTest, DateWithAPatternInTheDeviceZone) {
  // 1.25 seconds past the Date epoch shows the zone's one-hour offset and the 250 ms fraction.
  // Resetting the default to nullopt keeps Berlin from leaking into other tests.
  foundation::TimeZone::setDefault(foundation::TimeZone::withIdentifier("Europe/Berlin"));
  EXPECT_EQ(tesvane::stringWithFormat(foundation::Date(1.25), "HH:mm:ss.SSS"), "01:00:01.250");
  foundation::TimeZone::setDefault(std::nullopt);
}

TEST_F(SmallExtensionsTest, ProgressRingIsCentredOnTheScreen) {
  // 60 pt and a 6 pt bar on iPad; on phones both scaled by the screen width over 414.
  struct Case {
    const char* device;
    uikit::DeviceProfile profile;
    double size;
    double barWidth;
  };
  auto pad = [](double width, double height) {
    uikit::DeviceProfile p;
    p.idiom = uikit::UserInterfaceIdiom::pad;
    p.screenSize = {width, height};
    return p;
  };
  // Phones scale by width: 60 * 320 / 414 ≈ 46.38 and 60 * 375 / 414 ≈ 54.35, with bars a tenth of
  // that. 414-wide phones and both iPads keep 60 and 6.
  const Case cases[] = {
      {"iPhone SE (1st gen)", phone(320, 568), 46.3768115942029, 4.63768115942029},
      {"iPhone 8", phone(375, 667), 54.3478260869565, 5.43478260869565},
      {"iPhone X", phone(375, 812), 54.3478260869565, 5.43478260869565},
      {"iPhone 8 Plus", phone(414, 736), 60, 6},
      {"iPhone 11", phone(414, 896), 60, 6},
      {"iPad (9.7\")", pad(768, 1024), 60, 6},
      {"iPad Pro 12.9\"", pad(1024, 1366), 60, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    useDevice(c.profile);
    // Globals are reset after each device switch so the style reads the new screen, and again
    // after the loop so later tests do not see the last device's values.
    tesvane::DeviceGlobals::resetSharedForTesting();
    auto owned = std::make_shared<uikit::CircularProgressView>();
    auto& ring = *owned;
    tesvane::applyProgressRingStyle(ring);
    const uikit::Size screen = c.profile.screenSize;
    EXPECT_NEAR(ring.frame().width(), c.size, 1e-9);
    EXPECT_NEAR(ring.frame().height(), c.size, 1e-9);
    // The origin centres the ring on each axis: (375 - 54.35) / 2 ≈ 160.33 across on the iPhone 8.
    EXPECT_NEAR(ring.frame().minX(), (screen.width - c.size) / 2, 1e-9);
    EXPECT_NEAR(ring.frame().minY(), (screen.height - c.size) / 2, 1e-9);
    EXPECT_NEAR(ring.barWidth(), c.barWidth, 1e-9);
    EXPECT_EQ(ring.progressColor(), uikit::Color::whiteColor());
    EXPECT_EQ(ring.trackColor(), uikit::Color(187 / 255.0, 187 / 255.0, 187 / 255.0, 1));
    EXPECT_EQ(ring.startAngle(), -90);
    EXPECT_TRUE(ring.isHintHidden());
    EXPECT_EQ(ring.layer()->shadowOffset(), (uikit::Size{2, 2}));
    EXPECT_EQ(ring.layer()->shadowRadius(), 5);
    EXPECT_EQ(ring.layer()->shadowOpacity(), 0);  // left as it was
  }
  tesvane::DeviceGlobals::resetSharedForTesting();
}

TEST_F(SmallExtensionsTest, RefreshControlSitsBehindTheContent) {
  // The shared_ptr keeps the control alive while it is used through the plain reference.
  auto owned = std::make_shared<uikit::RefreshControl>();
  auto& control = *owned;
  tesvane::applyDefaultStyle(control);
  EXPECT_EQ(control.tintColor(), uikit::Color::darkGrayColor());
  EXPECT_EQ(control.layer()->zPosition(), -1);
}
