/*
 * Tests the first-run tutorial laid over the fixture's screen. It covers the four pages (one in
 * the StoreV2IsActive variant), pages that move on only through their buttons, the remote-config
 * switch and texts, the wait for a push-permission answer, and the teardown of the video page.
 * RecordingDelegate records each ending and whether the view was still attached at that moment.
 * ShellDelegate supplies the side-drawer home so the video controller's parent can be checked. The
 * helpers find the page on screen through the collection view's cell for the current page.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TutorialFixture.h"
#include "catalogue/AppShell.h"
#include "firstrun/TutorialView.h"
#include "firstrun/TutorialViewCell.h"
#include "platform/avfoundation/Player.h"
#include "platform/foundation/Bundle.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ViewDeckController.h"

namespace tutorial_test {
namespace {

using tesvane::TutorialView;
using tesvane::TutorialViewCell;

// Writes down how the tutorial ended, and whether it was still on screen when it said so.
class RecordingDelegate : public tesvane::TutorialViewDelegate {
 public:
  void skipPressWithScreen(long screen) override {
    calls.push_back("skip " + std::to_string(screen));
    // Captured at the moment of the call. The finish test expects false, so the view must be
    // removed before the delegate is told.
    onScreenWhenTold = tutorial && tutorial->superview() != nullptr;
  }
  void useAdsAndLimits() override {
    calls.push_back("useAdsAndLimits");
    onScreenWhenTold = tutorial && tutorial->superview() != nullptr;
  }
  std::vector<std::string> calls;
  std::shared_ptr<TutorialView> tutorial;
  bool onScreenWhenTold = false;
};

// An application shell whose side drawer shows `center` in a navigation stack.
class ShellDelegate : public uikit::ApplicationDelegate, public tesvane::AppShell {
 public:
  // The deck's centre is a navigation stack holding center, with a plain controller as the other
  // side.
  explicit ShellDelegate(std::shared_ptr<uikit::ViewController> center)
      : deck_(
            std::make_shared<uikit::ViewDeckController>(std::make_shared<uikit::NavigationController>(center),
                                                        std::make_shared<uikit::ViewController>())) {}
  std::shared_ptr<uikit::ViewDeckController> viewDeckController() const override { return deck_; }

 private:
  std::shared_ptr<uikit::ViewDeckController> deck_;
};

class TutorialTest : public FirstRunTest {
 protected:
  void TearDown() override {
    // The permission hook and the StoreV2IsActive info value are process-wide, so they are cleared
    // before the base tear-down.
    TutorialView::setPushPermissionRequest(nullptr);
    foundation::Bundle::main().setInfoValue("StoreV2IsActive", std::nullopt);
    tutorial_.reset();
    FirstRunTest::TearDown();
  }
  void show(bool withDelegate = true) {
    delegate_ = std::make_shared<RecordingDelegate>();
    // With withDelegate false, delegate_ is still created and linked but never passed in, so its
    // empty calls show that nothing was reported.
    tutorial_ = TutorialView::showOver(screen_->view(), withDelegate ? delegate_ : nullptr);
    delegate_->tutorial = tutorial_;
    runUntilIdle();
  }
  long page() const { return tutorial_->pageControl()->currentPage(); }
  // The page view on screen (after the scroll to it has ended).
  std::shared_ptr<TutorialViewCell> pageView() const {
    // Looks in section 0 at the current page's item. It returns null if that cell is not loaded or
    // holds no TutorialViewCell.
    auto cell = tutorial_->collectionView()->cellForItemAtIndexPath(uikit::IndexPath{0, page()});
    if (!cell) return nullptr;
    for (const auto& view : cell->contentView()->subviews()) {
      if (auto pageView = std::dynamic_pointer_cast<TutorialViewCell>(view)) return pageView;
    }
    return nullptr;
  }
  void pressMain() {
    auto view = pageView();
    ASSERT_NE(view, nullptr);
    view->blueButton()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  }
  void pressNotNow() {
    auto view = pageView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->notNowButton(), nullptr);
    view->notNowButton()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  }
  // Main button, then the page scroll.
  void next() {
    pressMain();
    // Half a second covers the scroll to the next page.
    runFor(0.5);
  }
  bool onScreen() const { return tutorial_->superview() != nullptr; }

  std::shared_ptr<RecordingDelegate> delegate_;
  std::shared_ptr<TutorialView> tutorial_;
};

TEST_F(TutorialTest, FourPagesMoveOnOnlyByTheirButtonsAndTheLastFinishes) {
  show();
  EXPECT_EQ(tutorial_->pageControl()->numberOfPages(), 4);
  EXPECT_FALSE(tutorial_->collectionView()->isScrollEnabled());
  const char* titles[] = {"Welcome to Tesvane", "Set a wallpaper in seconds", "Don't miss new wallpapers"};
  for (long p = 0; p < 3; ++p) {
    ASSERT_EQ(page(), p);
    ASSERT_NE(pageView(), nullptr);
    EXPECT_EQ(pageView()->title()->text(), titles[p]) << "page " << p;
    // Only page 2 has a Not now button that is in the view tree.
    EXPECT_EQ(pageView()->notNowButton() != nullptr && pageView()->notNowButton()->superview() != nullptr,
              p == 2);
    if (p < 2) next();
  }
  EXPECT_EQ(tutorial_->skipButton()->alpha(), 1);
  pressNotNow();
  // Not now moves the page control at once, before the scroll has ended.
  EXPECT_EQ(page(), 3) << "not now moves on at once";
  EXPECT_EQ(firebaseEvents(), std::vector<std::string>{"onboarding_notification_permission"});
  runFor(0.25);
  EXPECT_EQ(tutorial_->skipButton()->alpha(), 0) << "the last page has no skip";
  runFor(0.25);
  // After 0.5 s in total, the scroll has come to rest at page 3: 3 × 375 points, the page width on
  // the default device.
  EXPECT_EQ(tutorial_->collectionView()->contentOffset().x, 3 * 375);
  EXPECT_EQ(pageView()->notNowButton(), nullptr) << "the last page has one button";
  pressMain();
  EXPECT_FALSE(onScreen());
  EXPECT_EQ(delegate_->calls, std::vector<std::string>{"useAdsAndLimits"});
  EXPECT_FALSE(delegate_->onScreenWhenTold) << "removed before the delegate hears it";
  // Pressing the last page's button sends no further analytics event.
  EXPECT_EQ(firebaseEvents(), std::vector<std::string>{"onboarding_notification_permission"});
}

TEST_F(TutorialTest, APageButtonReportsOnceAndATwiceTappedButtonMovesOnePage) {
  show();
  auto first = pageView();
  ASSERT_NE(first, nullptr);
  // Both taps land before the scroll starts, yet the tutorial moves to page 1, not page 2.
  first->blueButton()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  first->blueButton()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  runFor(0.5);
  EXPECT_EQ(page(), 1);
}

TEST_F(TutorialTest, SkipFollowsTheRemoteSwitchAndItsText) {
  struct Case {
    std::optional<long> disableSkip;
    bool hidden;
  };
  // Only the value 1 hides skip; 0, 2 and an absent value keep it shown with the remote text.
  for (const Case& c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{std::nullopt, false}}) {
    foundation::Value::Dictionary remote{{"onboarding_skip", "Skip it"}};
    if (c.disableSkip) remote["onboarding_disable_skip"] = foundation::Value(std::int64_t(*c.disableSkip));
    setRemote(remote);
    show();
    EXPECT_EQ(tutorial_->skipButton()->isHidden(), c.hidden) << c.disableSkip.value_or(-1);
    if (!c.hidden) {
      EXPECT_EQ(tutorial_->skipButton()->currentTitle(), "Skip it");
    }
    // Removed before the next show, so each case starts with a single tutorial.
    tutorial_->removeFromSuperview();
  }
}

TEST_F(TutorialTest, SkipTellsThePageAndEndsWithOrWithoutADelegate) {
  show();
  next();
  tutorial_->skipButton()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  EXPECT_FALSE(onScreen());
  // The delegate receives the page index plus one: skipping on page 1 reports 2.
  EXPECT_EQ(delegate_->calls, std::vector<std::string>{"skip 2"});

  show(/*withDelegate=*/false);
  tutorial_->skipButton()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  EXPECT_FALSE(onScreen());
  EXPECT_TRUE(delegate_->calls.empty());
}

TEST_F(TutorialTest, AllowWaitsForTheAnswerButNeverTrapsTheUser) {
  // The answer arrives: the page moves on then, and only then.
  std::function<void()> answer;
  // The hook stores the completion instead of calling it, so the test decides when the answer
  // arrives.
  TutorialView::setPushPermissionRequest(
      [&](std::function<void()> answered) { answer = std::move(answered); });
  // Skip is hidden, so the wait is the only way off page 2 without an answer.
  setRemote({{"onboarding_disable_skip", 1}});
  show();
  next();
  next();
  pressMain();
  runFor(5);
  EXPECT_EQ(page(), 2);
  ASSERT_TRUE(answer);
  answer();
  // The repeated answer must not move a further page.
  answer();
  runFor(0.5);
  EXPECT_EQ(page(), 3);
  runFor(TutorialView::permissionAnswerWait);
  EXPECT_EQ(page(), 3) << "the wait's end moves nothing once the answer came";
  // The Allow path sends no onboarding_notification_permission event, unlike Not now.
  EXPECT_TRUE(firebaseEvents().empty());

  // No answer ever comes (the permission was decided before, no prompt shows) and skip is hidden.
  answer = nullptr;
  tutorial_->removeFromSuperview();
  show();
  next();
  next();
  pressMain();
  runFor(TutorialView::permissionAnswerWait - 1);
  EXPECT_EQ(page(), 2);
  // 1.5 s more passes the end of the wait by 0.5 s, which also covers the scroll.
  runFor(1.5);
  EXPECT_EQ(page(), 3);

  // Nothing wired to ask: no prompt, the page moves on at once.
  TutorialView::setPushPermissionRequest(nullptr);
  tutorial_->removeFromSuperview();
  show();
  next();
  next();
  pressMain();
  runUntilIdle();
  EXPECT_EQ(page(), 3);
}

TEST_F(TutorialTest, RemoteTextsReplaceTheFileTextsOnlyWhenTheyExist) {
  // An empty remote string counts as a value here, unlike the onboarding screens, where empty
  // reads as the key.
  setRemote({{"onboarding_welcome_title", ""}, {"onboarding_next", "Continue"}});
  show();
  EXPECT_EQ(pageView()->title()->text(), "") << "an empty value empties the title";
  EXPECT_EQ(pageView()->subtitle()->text(), "New wallpapers for your phone every day.")
      << "no value keeps the file's";
  EXPECT_EQ(pageView()->blueButton()->currentTitle(), "Continue");
}

TEST_F(TutorialTest, EndingTheTutorialStopsAndDetachesTheVideoPage) {
  // A video URL in remote config gives the second page its video.
  setRemote({{"onboarding_instructions_video_url", "https://media.localhost/guide.mp4"}});
  auto home = std::make_shared<uikit::ViewController>();
  // The shell's home screen is where the player controller attaches, which the test checks before
  // skipping.
  uikit::Application::sharedApplication().setDelegate(std::make_shared<ShellDelegate>(home));
  show();
  next();
  auto video = pageView();
  ASSERT_NE(video, nullptr);
  auto player = video->player();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->isMuted());
  EXPECT_EQ(player->rate(), 0) << "the user starts it";
  video->playerViewController()->playPauseButton()->sendActionsForControlEvents(
      uikit::ControlEvents::touchUpInside);
  // Just past one poll interval, the cell has noticed full screen and counted one entry.
  runFor(TutorialViewCell::fullScreenPollInterval + 0.01);
  EXPECT_TRUE(video->playerViewController()->isFullScreen());
  EXPECT_EQ(video->playerViewController()->fullScreenEntries(), 1);

  EXPECT_EQ(video->playerViewController()->parentViewController(), home);
  // Skipping from the video page must pause the player, detach its controller from home, and
  // remove both views.
  tutorial_->skipButton()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  EXPECT_EQ(player->rate(), 0) << "a page left behind would play on";
  EXPECT_TRUE(home->childViewControllers().empty()) << "no player controller left with the home screen";
  EXPECT_EQ(video->superview(), nullptr);
  EXPECT_EQ(video->playerViewController()->viewIfLoaded()->superview(), nullptr);
}

TEST_F(TutorialTest, TheSecondVariantIsOneInstructionsPageThatEndsWithoutTellingTheDelegate) {
  // StoreV2IsActive set to YES selects the single-page variant.
  foundation::Bundle::main().setInfoValue("StoreV2IsActive", foundation::Value("YES"));
  setRemote({{"instruction_button", "Got it"}});
  show();
  EXPECT_EQ(tutorial_->pageControl()->numberOfPages(), 1);
  EXPECT_FALSE(tutorial_->skipButton()->isHidden());
  EXPECT_EQ(pageView()->blueButton()->currentTitle(), "Got it");
  pressMain();
  EXPECT_FALSE(onScreen());
  EXPECT_TRUE(delegate_->calls.empty());
}

}  // namespace
}  // namespace tutorial_test
