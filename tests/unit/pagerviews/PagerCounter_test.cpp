/*
 * Drives the pager's little counter, social panel and preview overlay on the virtual clock,
 * checking how they are wired and how the counter reads, fades, hides and jumps. SetUp installs a
 * fresh catalogue as the shared manager, resets defaults and once-tokens, goes offline and marks
 * first-run questions as answered; TearDown undoes these in reverse order. showPager must run
 * before anything touches pager_ or counter(), since both read the pager it builds. Rows past the
 * list's end repeat the list, so the counter reads the row modulo the list's length.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PagerViewsFixture.h"
#include "browsing/CounterViewLittle.h"
#include "browsing/PreviewModeScreen.h"
#include "browsing/SocialPanelView.h"
#include "browsing/WallpaperPagerViewController.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DispatchQueue+Once.h"
#include "firstrun/FirstRunFlow.h"
#include "platform/foundation/UserDefaults.h"
#include "support/OfflineServices.h"
#include "support/TempHome.h"

namespace pagerviews_test {
namespace {

using tesvane::WallpaperPagerViewController;

// The home screen in a window over a catalogue whose current list the test sets, with no network.
class PagerCounterTest : public PagerViewsTest {
 protected:
  void SetUp() override {
    PagerViewsTest::SetUp();
    home_ = std::make_unique<testing_support::TempHome>();
    foundation::UserDefaults::resetForTesting();
    testing_support::goOffline();
    // Once-tokens are cleared so dispatch-once work runs again in each test rather than only in
    // the first one of the process.
    tesvane::DispatchQueue::resetOnceTokensForTesting();
    WallpaperPagerViewController::resetClassValuesForTesting();
    // The menu flag is class-wide and outlives a test; an open menu keeps the counter hidden (see
    // the settings test), so each test starts with it closed.
    WallpaperPagerViewController::setLeftMenuOpen(false);
    // Consent answered and tutorial seen on an earlier run: no first-run popups over the pages.
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setInteger(tesvane::FirstRunFlow::kConsentAllowed, "kConsentGDRP");
    defaults.setBool(true, "kShowTutorial");
    catalogue_ = std::make_shared<tesvane::DataParseSingleton>();
    // Code asking for the shared manager now gets catalogue_, whose current list showPager sets.
    tesvane::DataParseSingleton::setSharedManagerForTesting(catalogue_);
  }
  void TearDown() override {
    // Lets timers still pending from the test, such as the two-second counter fade, fire while the
    // pager and catalogue still exist.
    runFor(10);
    // The window drops its root before the pager is released, so the last reference goes with
    // pager_.reset().
    if (pager_) window()->setRootViewController(nullptr);
    pager_.reset();
    // The shared manager is cleared before catalogue_ is released, so nothing reaches it through
    // the shared pointer afterwards.
    tesvane::DataParseSingleton::setSharedManagerForTesting(nullptr);
    catalogue_.reset();
    WallpaperPagerViewController::setLeftMenuOpen(false);
    testing_support::endOffline();
    foundation::UserDefaults::resetForTesting();
    home_.reset();
    PagerViewsTest::TearDown();
  }

  // A pager on screen showing a list of `count` wallpapers.
  void showPager(int count) {
    auto list = std::make_shared<tesvane::WallpaperRecords>();
    for (int i = 0; i < count; ++i) {
      list->push_back(std::make_shared<tesvane::WallpaperRecord>("Wallpaper", "w" + std::to_string(i)));
    }
    // The catalogue and the pager's collection view get the same list here; the list-on-screen
    // test later lets the two differ.
    catalogue_->setCurrentWallpappers(list);
    pager_ = std::make_shared<WallpaperPagerViewController>();
    window()->setRootViewController(pager_);
    // The counter counts this list, the one on screen, not the catalogue's.
    pager_->collectionView()->updateArray(list);
    window()->layoutIfNeeded();
    runFor(5);  // the start screen ends
  }
  // Scrolls with no animation and checks the row landed, so a counter check that follows reads the
  // intended row.
  void showRow(long row) {
    pager_->collectionView()->scrollToItemAtIndexPath(uikit::IndexPath::forRow(row, 0),
                                                      uikit::CollectionViewScrollPosition::left, false);
    window()->layoutIfNeeded();
    ASSERT_EQ(pager_->collectionView()->firstVisibleRow(), row);
  }
  std::shared_ptr<tesvane::CounterViewLittle> counter() const { return pager_->counterViewLittle(); }

  std::unique_ptr<testing_support::TempHome> home_;
  std::shared_ptr<tesvane::DataParseSingleton> catalogue_;
  std::shared_ptr<WallpaperPagerViewController> pager_;
};

TEST_F(PagerCounterTest, ThePagerWiresItsCounterPanelAndPreview) {
  // Both idioms run in one test; pager_ is reset at the end of each pass so the second pass builds
  // a fresh pager for the pad.
  for (bool pad : {false, true}) {
    useDevice(pad ? PagerViewsTest::pad(768, 1024) : phone(414, 896));
    showPager(3);
    auto c = counter();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->delegate().get(), static_cast<tesvane::CounterViewLittleDelegate*>(pager_.get()));
    // The counter's width constraint is the pad one on a pad and the phone one on a phone; the
    // check at 90 makes sure the two are distinct, so this choice is really tested.
    EXPECT_EQ(c->widthConstraint(),
              pad ? pager_->counterViewWidthConstraint() : pager_->counterViewLittleWidthConstraintIphone());
    EXPECT_NE(pager_->counterViewWidthConstraint(), pager_->counterViewLittleWidthConstraintIphone());
    EXPECT_EQ(c->counterViewFloatingLabelLeadingConstraint(),
              pager_->counterViewFloatingLabelLeadingConstraint());
    // While on screen the counter refreshes; removing the pager from the window at 106 is what
    // stops it.
    EXPECT_TRUE(c->isRefreshing());
    EXPECT_GT(c->frame().size.width, 0);
    ASSERT_NE(pager_->socialPanelView(), nullptr);
    EXPECT_EQ(pager_->socialPanelView()->socialPanelConstraint(), pager_->socialPanelConstraint());
    EXPECT_EQ(pager_->socialPanelView()
                  ->viewWithTag(tesvane::SocialPanelView::kRateButtonTag)
                  ->accessibilityIdentifier(),
              "rateButton");
    // The preview covers the whole pager view and does not take touches, so the pages under it
    // stay usable.
    auto preview = pager_->previewView();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->superview(), pager_->view());
    EXPECT_FALSE(preview->isUserInteractionEnabled());
    EXPECT_EQ(preview->frame(), pager_->view()->bounds());
    window()->setRootViewController(nullptr);
    EXPECT_FALSE(c->isRefreshing()) << "off screen, the counter rests";
    pager_.reset();
  }
}

TEST_F(PagerCounterTest, TheCounterReadsPositionOfCountAcrossTheRepeatingList) {
  showPager(240);
  struct Case {
    long row;
    const char* text;
    double slider;
  };
  // Worked rows: 10 reads "11 of 240" with slider 11; 480 is 480 mod 240 = 0, so "1 of 240"; 719
  // is 239, so "240 of 240". The slider is 1-based and its maximum is the count.
  for (const Case& c : {Case{0, "1 of 240", 1}, Case{10, "11 of 240", 11}, Case{239, "240 of 240", 240},
                        Case{480, "1 of 240", 1}, Case{719, "240 of 240", 240}}) {
    showRow(c.row);
    // updateCounter(true) writes the numbers without showing the counter, as the fade test shows.
    pager_->updateCounter(true);
    EXPECT_EQ(counter()->label()->text(), c.text);
    EXPECT_EQ(counter()->labelEnd()->text(), "240");
    EXPECT_EQ(counter()->slider()->maximumValue(), 240);
    EXPECT_EQ(counter()->slider()->value(), c.slider);
  }
}

// A pager opened from the grid shows the grid's list, which the catalogue's current list may since have
// outgrown: the counter counts the list on screen.
TEST_F(PagerCounterTest, TheCounterCountsTheListThePagerShows) {
  showPager(40);
  // A copy of the catalogue's list plus two more records: the catalogue now holds 42 while the
  // pager still shows 40.
  auto current = std::make_shared<tesvane::WallpaperRecords>(*catalogue_->currentWallpappers());
  current->push_back(std::make_shared<tesvane::WallpaperRecord>("Wallpaper", "new1"));
  current->push_back(std::make_shared<tesvane::WallpaperRecord>("Wallpaper", "new2"));
  catalogue_->setCurrentWallpappers(current);
  struct Case {
    long row;
    const char* text;
  };
  // Row 41 gives 41 mod 40 = 1, so "2 of 40"; counting the catalogue's 42 would read "42 of 42".
  for (const Case& c : {Case{0, "1 of 40"}, Case{39, "40 of 40"}, Case{40, "1 of 40"}, Case{41, "2 of 40"}}) {
    showRow(c.row);
    pager_->updateCounter(true);
    EXPECT_EQ(counter()->label()->text(), c.text) << c.row;
    EXPECT_EQ(counter()->labelEnd()->text(), "40");
    EXPECT_EQ(counter()->slider()->maximumValue(), 40);
  }
}

TEST_F(PagerCounterTest, TheCounterShowsAndFadesTwoSecondsAfterTheLastUpdate) {
  showPager(10);
  // Starting hidden makes the show at 154 observable.
  counter()->setAlpha(0);
  pager_->updateCounter(false);
  EXPECT_EQ(counter()->alpha(), 1.0);
  // Timeline: updates at 0 s and 1.5 s put the fade at 3.5 s; at 3.4 s the counter is still shown,
  // at 3.6 s it is gone.
  runFor(1.5);
  pager_->updateCounter(false);
  runFor(1.9);
  EXPECT_EQ(counter()->alpha(), 1.0) << "the second update postponed the fade";
  runFor(0.2);
  EXPECT_EQ(counter()->alpha(), 0.0);

  // With true the numbers change but a hidden counter stays hidden.
  pager_->updateCounter(true);
  EXPECT_EQ(counter()->alpha(), 0.0) << "told to stay hidden: numbers only";

  // An expanded counter stays until closed; closing plans the fade again.
  pager_->updateCounter(false);
  // Opened, the counter outlasts the two-second fade: still shown after 5 s.
  counter()->openAnimate();
  runFor(5);
  EXPECT_EQ(counter()->alpha(), 1.0);
  // Closing plans the fade two seconds on: shown 0.5 s after closing, hidden by 2.5 s.
  counter()->closeAnimate();
  runFor(0.5);
  EXPECT_EQ(counter()->alpha(), 1.0);
  runFor(2);
  EXPECT_EQ(counter()->alpha(), 0.0);
}

TEST_F(PagerCounterTest, TheSettingAndTheOpenMenuKeepTheCounterHiddenButItsNumbersCurrent) {
  showPager(10);
  showRow(3);
  auto& defaults = foundation::UserDefaults::standard();
  struct Case {
    bool autoHide;
    bool menuOpen;
  };
  // Each case turns on one cause alone: the auto-hide setting, then the open menu.
  for (const Case& c : {Case{true, false}, Case{false, true}}) {
    defaults.setBool(c.autoHide, "kAutoHideTheCounter");
    WallpaperPagerViewController::setLeftMenuOpen(c.menuOpen);
    counter()->setAlpha(0);
    // The label is blanked first so "4 of 10" proves this update wrote it; row 3 reads as position
    // 4.
    counter()->label()->setText("");
    pager_->updateCounter(false);
    EXPECT_EQ(counter()->label()->text(), "4 of 10");
    EXPECT_EQ(counter()->alpha(), 0.0);
    // isCanShowCounter follows the setting only; an open menu hides the counter without changing
    // it.
    EXPECT_EQ(pager_->isCanShowCounter(), !c.autoHide);
  }
  WallpaperPagerViewController::setLeftMenuOpen(false);
  defaults.setBool(true, "kAutoHideTheCounter");
  counter()->setAlpha(1);
  // With auto-hide on, bringing back the bottom controls leaves the counter hidden.
  pager_->showBottomAnimationWithDisableMenuButton(false);
  EXPECT_EQ(counter()->alpha(), 0.0) << "the bottom controls come back without it";
}

TEST_F(PagerCounterTest, LettingGoOfTheSliderJumpsThePagerAndClearsThePreview) {
  showPager(240);
  // The preview is put into state 1 so letting go of the slider can be seen to clear it.
  pager_->previewView()->changeState();
  ASSERT_EQ(pager_->previewView()->state(), 1);
  auto slider = counter()->slider();
  slider->setMaximumValue(240);
  // The slider is 1-based: value 6 lands on row 5.
  slider->setValue(6);
  slider->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  window()->layoutIfNeeded();
  EXPECT_EQ(pager_->collectionView()->firstVisibleRow(), 5);
  EXPECT_EQ(pager_->previewView()->state(), 0);
  // The label follows about a tenth of a second after the jump and shows the counter.
  runFor(0.11);
  EXPECT_EQ(counter()->label()->text(), "6 of 240") << "the next update shows where the pager stands";
  EXPECT_EQ(counter()->alpha(), 1.0);

  pager_->counterViewSliderValueChange(0);  // no slider: nothing to jump to
  window()->layoutIfNeeded();
  EXPECT_EQ(pager_->collectionView()->firstVisibleRow(), 5);
}

TEST_F(PagerCounterTest, APageComingToRestClosesAnOpenSocialPanel) {
  showPager(3);
  auto panel = pager_->socialPanelView();
  // Nudging a closed panel leaves it closed; only an open one is closed by a page coming to rest.
  pager_->nudgeOpenSocialPanel();
  runFor(0.5);
  EXPECT_FALSE(panel->isOpen()) << "a closed panel stays closed";
  panel->runAnimation();
  runFor(0.5);
  ASSERT_TRUE(panel->isOpen());
  // Opening sets the pager's own constraint, which shows the panel and the pager share one
  // constraint.
  EXPECT_EQ(pager_->socialPanelConstraint()->constant(), tesvane::SocialPanelView::kOpenConstant);
  pager_->nudgeOpenSocialPanel();
  runFor(0.5);
  EXPECT_FALSE(panel->isOpen());
}

}  // namespace
}  // namespace pagerviews_test
