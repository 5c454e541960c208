/*
 * Tests for View's block-based animation. Each test changes properties inside an animation block,
 * advances the fixture's run-loop clock with runFor, and checks the model value, the layer's
 * presentation value, the running animation keys, the completion callback and the records
 * AnimationLog keeps. The model takes the final value as soon as the block returns, while the
 * presentation layer interpolates on the clock until the animation ends or is removed. Each test
 * starts from a freshly shown window holding a 100 by 100 view.
 */
#include <cmath>
#include <functional>
#include <optional>

#include "UIKitFixture.h"
#include "platform/uikit/AnimationLog.h"
#include "platform/uikit/View.h"

using namespace uikit;

namespace {

class AnimationTest : public uikit_test::UIKitTest {
 protected:
  // Shows a fresh view controller and adds a 100 by 100 view at the origin of its root view, so
  // every test animates a view that is already on screen.
  void SetUp() override {
    UIKitTest::SetUp();
    window = show(std::make_shared<ViewController>());
    view = std::make_shared<View>(Rect(0, 0, 100, 100));
    window->rootViewController()->view()->addSubview(view);
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<View> view;
};

// One row of the completion table: the timing inputs, an optional interference at a given second,
// and the time and finished flag that the single completion call must report.
struct CompletionCase {
  const char* name;
  double duration;
  double delay;
  AnimationOptions options;
  double repeatCount;  // 0: not set
  // Something that happens at `at` seconds (nothing when empty).
  std::function<void(View&)> interfere;
  double at;
  double expectedTime;  // when the completion runs
  bool expectedFinished;
};

class CompletionTest : public AnimationTest, public ::testing::WithParamInterface<CompletionCase> {};

// Times are read with now() and compared to expectedTime, so the expectations treat the moment of
// the call as zero; runFor(10) outlasts every case, which lets the test prove the completion ran
// exactly once.
TEST_P(CompletionTest, RunsOnceAtTheRightTimeWithTheRightFlag) {
  const auto& c = GetParam();
  std::optional<double> calledAt;
  std::optional<bool> finished;
  int calls = 0;
  View::animateWithDuration(
      c.duration, c.delay, c.options,
      [&] {
        // The repeat count is set from inside the block, where the animation being built picks it
        // up; zero in the table means it is not set.
        if (c.repeatCount > 0) View::setAnimationRepeatCount(c.repeatCount);
        view->setAlpha(0);
      },
      [&](bool f) {
        ++calls;
        calledAt = now();
        finished = f;
      });
  EXPECT_EQ(view->alpha(), 0);  // the model is final at once
  EXPECT_FALSE(calledAt);       // never inline
  // The interference runs at c.at seconds, before the remaining ten seconds are run.
  if (c.interfere) {
    runFor(c.at);
    c.interfere(*view);
  }
  runFor(10);
  ASSERT_EQ(calls, 1);
  EXPECT_NEAR(*calledAt, c.expectedTime, 1e-9);
  EXPECT_EQ(*finished, c.expectedFinished);
}

// Worked times: with_delay ends at 0.25 + 0.5 = 0.75, repeat_three_times at 3 × 0.5 = 1.5, and
// autoreverse_twice at 2 × (0.5 forward + 0.5 back) = 2.0. Zero duration still reports on a later
// turn, at time 0. Removing the animation, animating alpha again or taking the view out of the
// window ends it at that moment with finished false. A new animation of center leaves the alpha
// one to finish at 1, and an endless repeat only ends when it is removed, here at 7.25.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompletionTest,
    ::testing::Values(
        CompletionCase{"plain", 0.5, 0, 0, 0, nullptr, 0, 0.5, true},
        CompletionCase{"with_delay", 0.5, 0.25, 0, 0, nullptr, 0, 0.75, true},
        CompletionCase{"zero_duration_next_turn", 0, 0, 0, 0, nullptr, 0, 0, true},
        CompletionCase{"removed_midway", 1, 0, 0, 0, [](View& v) { v.layer()->removeAllAnimations(); }, 0.4,
                       0.4, false},
        CompletionCase{"superseded", 1, 0, 0, 0,
                       [](View& v) { View::animateWithDuration(1, [&] { v.setAlpha(1); }); }, 0.3, 0.3,
                       false},
        CompletionCase{"other_property_does_not_supersede", 1, 0, 0, 0,
                       [](View& v) { View::animateWithDuration(1, [&] {
                                       v.setCenter(Point{5, 5});
                                     }); }, 0.3,
                       1, true},
        CompletionCase{"view_leaves_window", 1, 0, 0, 0, [](View& v) { v.removeFromSuperview(); }, 0.2, 0.2,
                       false},
        CompletionCase{"repeat_three_times", 0.5, 0, AnimationOption::repeat, 3, nullptr, 0, 1.5, true},
        CompletionCase{"autoreverse_twice", 0.5, 0, AnimationOption::repeat | AnimationOption::autoreverse, 2,
                       nullptr, 0, 2.0, true},
        CompletionCase{"endless_repeat_until_removed", 0.5, 0, AnimationOption::repeat, 0,
                       [](View& v) { v.layer()->removeAllAnimations(); }, 7.25, 7.25, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationTest, PresentationInterpolatesOnTheClock) {
  view->setAlpha(1);
  View::animateWithDuration(
      1, 0, AnimationOption::curveLinear,
      [&] {
        view->setAlpha(0);
        view->setFrame(Rect(100, 0, 100, 100));
      },
      nullptr);
  // With a linear curve a quarter of the way through, opacity is 1 − 0.25 = 0.75 and minX is 0.25
  // × 100 = 25, while the model frame already sits at 100.
  runFor(0.25);
  auto p = view->layer()->presentationLayer();
  EXPECT_NEAR(p->opacity(), 0.75, 1e-9);
  EXPECT_NEAR(p->frame().minX(), 25, 1e-9);
  EXPECT_EQ(view->frame().minX(), 100);
  // Past the end the presentation equals the model and no animation keys remain.
  runFor(1);
  EXPECT_EQ(view->layer()->presentationLayer()->opacity(), 0);
  EXPECT_TRUE(view->layer()->animationKeys().empty());
}

TEST_F(AnimationTest, RemovalSnapsThePresentationToTheModel) {
  View::animateWithDuration(
      1, 0, AnimationOption::curveLinear, [&] { view->setAlpha(0.2); }, nullptr);
  // Halfway along a linear fade from 1 to 0.2 the presentation is still above 0.2; removing all
  // animations makes it equal the model at once.
  runFor(0.5);
  EXPECT_GT(view->layer()->presentationLayer()->opacity(), 0.2);
  view->layer()->removeAllAnimations();
  EXPECT_EQ(view->layer()->presentationLayer()->opacity(), 0.2);
}

TEST_F(AnimationTest, LayoutInsideTheBlockAnimatesTheResultingFrames) {
  auto child = std::make_shared<View>();
  child->setTranslatesAutoresizingMaskIntoConstraints(false);
  view->addSubview(child);
  auto width = child->widthAnchor().constraintEqualToConstant(10);
  LayoutConstraint::activateConstraints(
      {width, child->heightAnchor().constraintEqualToConstant(10),
       child->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor()),
       child->topAnchor().constraintEqualToAnchor(view->topAnchor())});
  // Lays out first so the child's 10-point width is the starting frame; the new constant only
  // takes effect through the layoutIfNeeded inside the block, which turns the frame change into an
  // animation.
  view->layoutIfNeeded();
  width->setConstant(50);
  View::animateWithDuration(
      1, 0, AnimationOption::curveLinear, [&] { view->layoutIfNeeded(); }, nullptr);
  EXPECT_EQ(child->frame().width(), 50);
  runFor(0.5);
  // Linear from 10 to 50 over one second, halfway gives 10 + 0.5 × 40 = 30.
  EXPECT_NEAR(child->layer()->presentationLayer()->bounds().width(), 30, 1e-9);
  // The last log record is the block above, and it lists the child's bounds among its changes.
  const auto& rec = AnimationLog::shared().records().back();
  EXPECT_TRUE(rec.changed(child.get(), "bounds"));
  EXPECT_EQ(rec.duration, 1);
}

TEST_F(AnimationTest, LogRecordsTimingOptionsAndChanges) {
  // Spring form of the call; the test later checks that its 0.1 delay and 0.7 damping were
  // recorded.
  View::animateWithDuration(
      0.3, 0.1, 0.7, 2.0, AnimationOption::allowUserInteraction,
      [&] {
        view->setTransform(AffineTransform::makeScale(1.2, 1.2));
        view->setBackgroundColor(Color::redColor());
      },
      nullptr);
  // The nested call is still logged as a second record, yet its alpha change applies without
  // animating.
  View::performWithoutAnimation([&] { View::animateWithDuration(1, [&] { view->setAlpha(0.5); }); });
  ASSERT_EQ(AnimationLog::shared().records().size(), 2u);
  const auto& spring = AnimationLog::shared().records()[0];
  EXPECT_TRUE(spring.spring);
  EXPECT_EQ(spring.damping, 0.7);
  EXPECT_EQ(spring.delay, 0.1);
  EXPECT_TRUE(spring.changed(view.get(), "transform"));
  EXPECT_TRUE(spring.changed(view.get(), "backgroundColor"));
  // Inside performWithoutAnimation nothing animates.
  EXPECT_TRUE(view->layer()->animationKeys().size() == 2);
  EXPECT_EQ(view->layer()->presentationLayer()->opacity(), 0.5);
}

TEST_F(AnimationTest, TransitionFromViewSwapsAndCompletesAfterTheDuration) {
  auto replacement = std::make_shared<View>(Rect(0, 0, 100, 100));
  auto parent = view->superview();
  std::optional<double> doneAt;
  // The swap is immediate: the old view leaves its superview and the replacement takes its place,
  // while only the completion waits for the 0.4 second duration.
  View::transitionFromView(view, replacement, 0.4, AnimationOption::transitionCrossDissolve,
                           [&](bool) { doneAt = now(); });
  EXPECT_EQ(view->superview(), nullptr);
  EXPECT_EQ(replacement->superview(), parent);
  runFor(1);
  ASSERT_TRUE(doneAt);
  EXPECT_NEAR(*doneAt, 0.4, 1e-9);
}

}  // namespace
