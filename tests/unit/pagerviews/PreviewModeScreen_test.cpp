/*
 * Checks the preview overlay that shows a wallpaper under a lock-screen mock-up and then a
 * home-screen mock-up. changeState cycles state 0, 1, 2 and back to 0: state 1 builds a clock and
 * date, state 2 hides them and shows an icon picture chosen by screen size, and hide returns to 0
 * from any state. SetUp sets the wall clock to a known moment and registers a small solid image
 * under each icon picture's name, so gridName can report which one the overlay picked. The clock's
 * size and its two colon dots are derived from the screen height, and a layout pass rebuilds the
 * lock screen only when that size has changed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PagerViewsFixture.h"
#include "browsing/PreviewModeScreen.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/TextMetrics.h"

namespace pagerviews_test {
namespace {

using tesvane::PreviewModeScreen;

constexpr double kMonday4March2024At1205 = 1709553900;  // 2024-03-04 12:05 UTC

// Origins are compared within 1e-9 because they come out of divisions by three; sizes are compared
// exactly.
void expectNear(const uikit::Rect& got, const uikit::Rect& want) {
  EXPECT_NEAR(got.origin.x, want.origin.x, 1e-9);
  EXPECT_NEAR(got.origin.y, want.origin.y, 1e-9);
  EXPECT_EQ(got.size, want.size);
}

class PreviewModeScreenTest : public PagerViewsTest {
 protected:
  void SetUp() override {
    PagerViewsTest::SetUp();
    // With this clock the lock screen reads "12 05" and "Monday, March 4" in English.
    foundation::RunLoop::setWallClock(kMonday4March2024At1205);
    for (const char* name : {"Icons-hor.png", "Icons.png", "Icons-4.png", "Icons-5.png", "Icons-6.png",
                             "Icons-6p.png", "Icons-X.png"}) {
      uikit::Image::registerNamed(name, uikit::Image::solid({4, 4}, 1, 0, 0, 0, 0, name));
    }
  }
  std::shared_ptr<PreviewModeScreen> overlay() {
    auto preview = std::make_shared<PreviewModeScreen>(uikit::Screen::mainScreen().bounds());
    window()->addSubview(preview);
    return preview;
  }
  static std::string gridName(const std::shared_ptr<PreviewModeScreen>& preview) {
    auto image = preview->previewModeImage() ? preview->previewModeImage()->image() : nullptr;
    return image ? image->name() : "";
  }
};

TEST_F(PreviewModeScreenTest, EachStepShowsTheNextMockUpAndTheThirdClearsIt) {
  foundation::Locale::setPreferredLanguages(std::vector<std::string>{"en"});
  auto preview = overlay();
  preview->changeState();
  ASSERT_EQ(preview->state(), 1);
  auto clock = preview->timeLabel();
  ASSERT_NE(clock, nullptr);
  // Hours and minutes are separated by a space; the colon is drawn as the two dots v and v1
  // checked in the next test.
  EXPECT_EQ(clock->text(), "12 05");
  EXPECT_EQ(preview->dateLabel()->text(), "Monday, March 4");
  EXPECT_EQ(clock->superview(), preview);
  EXPECT_EQ(clock->alpha(), 1.0);

  // State 2 hides the clock and date and shows the icon picture over the whole screen.
  preview->changeState();
  EXPECT_EQ(preview->state(), 2);
  EXPECT_EQ(clock->alpha(), 0.0);
  EXPECT_EQ(preview->dateLabel()->alpha(), 0.0);
  EXPECT_EQ(preview->previewModeImage()->alpha(), 1.0);
  EXPECT_EQ(preview->previewModeImage()->frame(), uikit::Screen::mainScreen().bounds());

  preview->changeState();
  EXPECT_EQ(preview->state(), 0);
  EXPECT_EQ(preview->previewModeImage()->alpha(), 0.0);

  // An hour later the clock reads "1 05": twelve-hour, with no leading zero.
  foundation::RunLoop::moveWallClock(3600);
  preview->changeState();
  EXPECT_EQ(preview->state(), 1);
  // Each entry to state 1 builds new labels and takes the old ones out of the overlay.
  EXPECT_NE(preview->timeLabel(), clock) << "a fresh lock screen";
  EXPECT_EQ(clock->superview(), nullptr);
  EXPECT_EQ(preview->timeLabel()->text(), "1 05");

  preview->hide();
  EXPECT_EQ(preview->state(), 0);
  EXPECT_EQ(preview->timeLabel()->alpha(), 0.0);
  // hide in state 0 leaves it at 0.
  preview->hide();
  EXPECT_EQ(preview->state(), 0);
}

TEST_F(PreviewModeScreenTest, TheColonDotsSitAfterTheHourDigits) {
  struct Case {
    double height;
    double clockShare;
    double dotOffset;
  };
  // Worked case for 896: h = 0.31 × 896 = 277.76, so v sits at y = 20 + 92.587 = 112.587 and v1 at
  // y = 185.173 − 20 = 165.173.
  for (const Case& c : {Case{568, 0.283, 10}, Case{667, 0.325, 18}, Case{896, 0.31, 20}}) {
    // The 568-point screen is 320 wide; the others are 414.
    useDevice(phone(c.height == 568 ? 320 : 414, c.height));
    auto preview = overlay();
    preview->changeState();
    auto clock = preview->timeLabel();
    const double h = c.clockShare * c.height;
    const auto font = uikit::Font::systemFontOfSize(80, uikit::FontWeight::thin);
    // The text is measured with the same 80-point thin system font, so the clock is expected
    // centred across the screen.
    const double width = [&](const std::string& s) {
      return uikit::TextMetrics::boundingRectWithSize(s, font, {10000, 9999}).size.width;
    }("12 05");
    EXPECT_DOUBLE_EQ(clock->frame().size.height, h);
    EXPECT_DOUBLE_EQ(clock->frame().origin.x, (uikit::Screen::mainScreen().bounds().size.width - width) / 2);
    // The dots sit at the middle of the space after "12".
    const double x = preview->stringWidth("12") + preview->stringWidth(" ") / 2;
    expectNear(preview->v()->frame(), uikit::Rect(x, c.dotOffset + h / 3, 4, 4));
    expectNear(preview->v1()->frame(), uikit::Rect(x, 2 * h / 3 - c.dotOffset, 4, 4));
    EXPECT_EQ(preview->v()->superview(), clock);
    preview->removeFromSuperview();
  }
}

TEST_F(PreviewModeScreenTest, TheDateReadsAsTheLanguageWantsWithACapitalFirstLetter) {
  struct Case {
    std::vector<std::string> languages;
    const char* locale;
    const char* expected;
  };
  for (const Case& c : {Case{{"en"}, "en_US", "Monday, March 4"}, Case{{"en-GB"}, "en_GB", "Monday, 4 March"},
                        Case{{"ru-RU", "en"}, "ru_RU", "Понедельник, 4 марта"}}) {
    foundation::Locale::setPreferredLanguages(c.languages);
    foundation::Locale::setCurrent(foundation::Locale(c.locale));
    // The date follows the current locale's order, and its first letter is capitalised even where
    // the locale writes weekdays in lower case.
    EXPECT_EQ(overlay()->currentDate(), c.expected);
  }
}

TEST_F(PreviewModeScreenTest, TheHomeScreenPictureFitsTheDevice) {
  struct Case {
    uikit::DeviceProfile device;
    const char* picture;
  };
  const Case cases[] = {{phone(320, 480), "Icons-4.png"},
                        {phone(320, 568), "Icons-5.png"},
                        {phone(375, 667), "Icons-6.png"},
                        {phone(414, 736), "Icons-6p.png"},
                        {phone(375, 812), "Icons-X.png"},
                        {phone(390, 844), ""},
                        {phone(414, 896), ""},
                        {pad(768, 1024), "Icons.png"},
                        {pad(1024, 768), "Icons-hor.png"}};
  for (const auto& c : cases) {
    useDevice(c.device);
    auto preview = overlay();
    // Two steps reach state 2, where the picture is chosen.
    preview->changeState();
    preview->changeState();
    EXPECT_EQ(gridName(preview), c.picture) << c.device.screenSize.width << "x" << c.device.screenSize.height;
    preview->removeFromSuperview();
  }
}

TEST_F(PreviewModeScreenTest, OnlyAScreenSizeChangeRebuildsTheLockScreen) {
  useDevice(pad(768, 1024));
  auto preview = overlay();
  window()->layoutIfNeeded();
  preview->changeState();
  auto clock = preview->timeLabel();
  for (int pass = 0; pass < 3; ++pass) {
    // Forced layout passes on an unchanged screen must not rebuild the clock.
    preview->setNeedsLayout();
    window()->layoutIfNeeded();
  }
  EXPECT_EQ(preview->timeLabel(), clock) << "layout passes alone keep the lock screen";

  // Turning the pad to landscape changes the height, so the lock screen is rebuilt and stays in
  // state 1 with a clock 0.31 × 768 = 238.08 high.
  uikit::Screen::mainScreen().setBounds(uikit::Rect(0, 0, 1024, 768));
  preview->setFrame(uikit::Screen::mainScreen().bounds());
  window()->layoutIfNeeded();
  EXPECT_NE(preview->timeLabel(), clock) << "rebuilt for the new height";
  EXPECT_EQ(preview->state(), 1);
  EXPECT_DOUBLE_EQ(preview->timeLabel()->frame().size.height, 0.31 * 768);

  preview->changeState();
  EXPECT_EQ(gridName(preview), "Icons-hor.png");
  // Back to portrait while in state 2: the picture switches and its frame follows the new bounds.
  uikit::Screen::mainScreen().setBounds(uikit::Rect(0, 0, 768, 1024));
  preview->setFrame(uikit::Screen::mainScreen().bounds());
  window()->layoutIfNeeded();
  EXPECT_EQ(gridName(preview), "Icons.png") << "the picture turns with the pad";
  EXPECT_EQ(preview->previewModeImage()->frame(), uikit::Screen::mainScreen().bounds());
  EXPECT_EQ(preview->state(), 2);
}

}  // namespace
}  // namespace pagerviews_test
