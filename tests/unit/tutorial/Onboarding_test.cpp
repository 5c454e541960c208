/*
 * Tests the two-screen onboarding flow, presented the way the start-up flow shows it. Texts come
 * from remote values or fall back to their keys, the page dots mark the current screen, and Next
 * pushes the second screen and then finishes. Each step queues logger events. The logger is reset
 * on both sides of every test, so pendingCount counts only this test's events.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TutorialFixture.h"
#include "catalogue/Logger.h"
#include "firstrun/OnboardingViewController.h"
#include "platform/uikit/NavigationController.h"

namespace tutorial_test {
namespace {

using tesvane::OnboardingViewController;

class OnboardingTest : public FirstRunTest {
 protected:
  void SetUp() override {
    FirstRunTest::SetUp();
    tesvane::Logger::resetForTesting();
  }
  void TearDown() override {
    tesvane::Logger::resetForTesting();
    FirstRunTest::TearDown();
  }
  // Presented as the start-up flow does: full screen, as the root of a navigation container without bar.
  std::shared_ptr<OnboardingViewController> present() {
    auto first = std::make_shared<OnboardingViewController>();
    // finished_ counts calls of the finish block; the flow test expects exactly one.
    first->setFinishBlock([this] { ++finished_; });
    navigation_ = std::make_shared<uikit::NavigationController>(first);
    navigation_->setNavigationBarHidden(true, false);
    screen_->presentViewController(navigation_, false);
    // A tenth of a second of virtual time lets the non-animated presentation and appearance
    // finish.
    runFor(0.1);
    return first;
  }
  std::shared_ptr<OnboardingViewController> top() const {
    return std::dynamic_pointer_cast<OnboardingViewController>(navigation_->topViewController());
  }
  static void pressNext(const std::shared_ptr<OnboardingViewController>& screen) {
    screen->nextButton()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  }

  std::shared_ptr<uikit::NavigationController> navigation_;
  int finished_ = 0;
};

TEST_F(OnboardingTest, TwoScreensWithTheirTextsDotsAndEventsThenOneFinish) {
  auto first = present();
  EXPECT_EQ(tesvane::Logger::pendingCount(), 1u) << "first_onboarding_page_shown";
  EXPECT_EQ(first->bigLabel()->text(), "onboard_v2_screen1_title") << "absent texts read as their keys";
  EXPECT_EQ(first->smallLabel()->text(), "onboard_v2_screen1_text");
  EXPECT_EQ(first->nextButton()->currentTitle(), "onboard_v2_screen1_button");
  EXPECT_TRUE(first->prefersStatusBarHidden());
  const auto& dots = first->pageView()->dots();
  ASSERT_EQ(dots.size(), 3u);
  // The current page's dot is 16×16, centred on its 8×8 slot, so slot 0 at x 0 becomes (-4, 0).
  // The other dots stay 8×8 at 20-point steps, and on the second screen the large dot sits at 20 −
  // 4 = 16.
  EXPECT_EQ(dots[0]->frame(), uikit::Rect(-4, 0, 16, 16));
  EXPECT_EQ(dots[1]->frame(), uikit::Rect(20, 4, 8, 8));
  EXPECT_EQ(dots[2]->frame(), uikit::Rect(40, 4, 8, 8));

  // The second tap lands before the push has finished; still only one second screen may result.
  pressNext(first);
  pressNext(first);
  runFor(0.5);
  ASSERT_EQ(navigation_->viewControllers().size(), 2u) << "repeated taps push one second screen";
  auto second = top();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->isFirstScreen());
  EXPECT_EQ(second->pageView()->dots()[1]->frame(), uikit::Rect(16, 0, 16, 16));
  EXPECT_EQ(second->bigLabel()->text(), "onboard_v2_screen2_title");
  // Three events: the first screen shown, the press on it, and the second screen shown.
  EXPECT_EQ(tesvane::Logger::pendingCount(), 3u) << "press on the first, shown of the second";

  pressNext(second);
  pressNext(second);
  runFor(1);
  EXPECT_EQ(finished_, 1);
  EXPECT_EQ(screen_->presentedViewController(), nullptr) << "the container is dismissed";
  // Both taps on the second screen add only one event between them.
  EXPECT_EQ(tesvane::Logger::pendingCount(), 4u);
}

TEST_F(OnboardingTest, TheArrowStartsOnlyOnceTheScreenHasAppeared) {
  auto first = std::make_shared<OnboardingViewController>();
  first->loadViewIfNeeded();
  // Loading the view does not create the arrow. It exists only after the screen has been presented
  // and has appeared.
  EXPECT_EQ(first->nextButton()->imageArrow(), nullptr);
  navigation_ = std::make_shared<uikit::NavigationController>(first);
  screen_->presentViewController(navigation_, false);
  runFor(0.1);
  ASSERT_NE(first->nextButton()->imageArrow(), nullptr);
}

TEST_F(OnboardingTest, RemoteTextsAndTheBackgroundKeyComeFromTheScreensColumn) {
  setRemote({{"onboard_v2_screen1_title", "Hello"}, {"onboard_v2_screen1_button", ""}});
  auto first = present();
  EXPECT_EQ(first->bigLabel()->text(), "Hello");
  EXPECT_EQ(first->nextButton()->currentTitle(), "onboard_v2_screen1_button") << "empty reads as the key";
  // The first screen's background resource is the screen-1 background key.
  EXPECT_EQ(first->videoImagePlayer()->resource(), tesvane::ResourceID::onboard_v2_screen1_background);
}

}  // namespace
}  // namespace tutorial_test
