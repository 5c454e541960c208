#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/uikit/TouchDispatcher.h"
#include "platform/uikit/Window.h"
#include "tests/unit/viewkit/ViewKitFixture.h"
#include "viewkit/ForceTouchGestureRecognizer.h"
#include "viewkit/UIShortTapGestureRecognizer.h"

using tesvane::ForceTouchGestureRecognizer;
using tesvane::UIShortTapGestureRecognizer;
using uikit::GestureRecognizerState;
using uikit::TouchDispatcher;

namespace {

// Notes the state of its first recognizer when the finger lifts (before the recognizers are reset).
class LiftView : public uikit::View {
 public:
  using View::View;
  void touchesEnded(const uikit::Touches& touches, const uikit::Event& event) override {
    if (!gestureRecognizers().empty()) stateWhenLifted = gestureRecognizers().front()->state();
    View::touchesEnded(touches, event);
  }
  GestureRecognizerState stateWhenLifted = GestureRecognizerState::possible;
};

}  // namespace

// A key window with one view that carries the recognizer under test; `fired` records the clock of each
// action.
class GestureRecognizersTest : public viewkit_test::ViewKitTest {
 protected:
  void SetUp() override {
    ViewKitTest::SetUp();
    auto profile = uikit::DeviceProfile{};
    profile.forceTouch = true;
    useDevice(profile);
    start();
  }
  void TearDown() override {
    TouchDispatcher::shared().reset();
    ViewKitTest::TearDown();
  }
  void start() {
    window = std::make_shared<uikit::Window>(uikit::Rect(0, 0, 375, 812));
    view = std::make_shared<LiftView>(uikit::Rect(0, 0, 375, 812));
    window->addSubview(view);
    window->makeKeyAndVisible();
  }
  uikit::GestureRecognizer::Action record() {
    return [this](uikit::GestureRecognizer&) { fired.push_back(now()); };
  }
  std::shared_ptr<UIShortTapGestureRecognizer> addShortTap() {
    auto g = std::make_shared<UIShortTapGestureRecognizer>(std::weak_ptr<void>(), record());
    view->addGestureRecognizer(g);
    return g;
  }
  std::shared_ptr<ForceTouchGestureRecognizer> addForce() {
    auto g = std::make_shared<ForceTouchGestureRecognizer>(std::weak_ptr<void>(), record());
    view->addGestureRecognizer(g);
    return g;
  }
  // Touch down now, up after `hold` seconds.
  void tap(double hold) {
    TouchDispatcher::shared().touchDown(at);
    runFor(hold);
    TouchDispatcher::shared().touchUp(at);
  }
  double force(double ratio) const { return ratio * TouchDispatcher::maximumPossibleForce(); }

  uikit::Point at{100, 100};
  std::shared_ptr<uikit::Window> window;
  std::shared_ptr<LiftView> view;
  std::vector<double> fired;
};

TEST_F(GestureRecognizersTest, ShortTapFiresOnlyWhenLiftedInTime) {
  auto g = addShortTap();
  EXPECT_EQ(g->tapMaxDelay(), 0.2);
  tap(0.1);
  EXPECT_EQ(fired, (std::vector<double>{0.1}));
  runFor(1);

  // Held past the limit: failed by the check at 0.2 s, nothing when the finger lifts.
  tap(0.3);
  runFor(1);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_EQ(g->state(), GestureRecognizerState::possible);  // ready for the next touch
}

TEST_F(GestureRecognizersTest, AQuickSecondTapIsNotFailedByTheFirstTapsCheck) {
  addShortTap();
  tap(0.05);    // down at 0, its check at 0.2
  runFor(0.1);  // the second touch goes down at 0.15, before the first check
  tap(0.1);     // lifted at 0.25, 0.1 s after its own touch-down
  runFor(1);
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_DOUBLE_EQ(fired[0], 0.05);
  EXPECT_DOUBLE_EQ(fired[1], 0.25);

  // A second touch held too long is still failed by its own check.
  fired.clear();
  tap(0.05);
  runFor(0.1);
  tap(0.3);
  runFor(1);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(GestureRecognizersTest, ACheckOfAFreedRecognizerDoesNothing) {
  std::weak_ptr<UIShortTapGestureRecognizer> weak;
  {
    auto g = addShortTap();
    weak = g;
    TouchDispatcher::shared().touchDown(at);
    TouchDispatcher::shared().touchCancel();
    view->removeGestureRecognizer(g);
  }
  EXPECT_TRUE(weak.expired());
  runFor(0.5);
  EXPECT_TRUE(fired.empty());
}

TEST_F(GestureRecognizersTest, ForceFiresOnceWhenTheRatioReachesThreeQuarters) {
  auto g = addForce();
  EXPECT_EQ(g->threshold(), 0.75);
  auto& touch = TouchDispatcher::shared();
  touch.touchDown(at, force(0.5));
  runFor(0.01);
  touch.touchMove(at, force(0.7));
  EXPECT_TRUE(fired.empty());
  runFor(0.01);
  touch.touchMove(at, force(0.8));
  runFor(0.01);
  touch.touchMove(at, force(0.9));
  touch.touchUp(at);
  EXPECT_EQ(fired, (std::vector<double>{0.02}));

  // Exactly the threshold, at touch-down.
  fired.clear();
  touch.touchDown(at, force(0.75));
  touch.touchUp(at);
  EXPECT_EQ(fired.size(), 1u);

  // Lifted below the threshold: failed, nothing fired.
  fired.clear();
  touch.touchDown(at, force(0.3));
  EXPECT_EQ(g->state(), GestureRecognizerState::possible);
  touch.touchUp(at);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(view->stateWhenLifted, GestureRecognizerState::failed);
}

TEST_F(GestureRecognizersTest, ForceNeverFiresWithoutForceSensing) {
  useDevice(uikit::DeviceProfile{});  // no force touch: the maximum possible force is 0
  start();
  auto g = addForce();
  auto& touch = TouchDispatcher::shared();
  touch.touchDown(at, 5);
  touch.touchMove(at, 6);
  EXPECT_EQ(g->state(), GestureRecognizerState::possible);
  touch.touchUp(at);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(view->stateWhenLifted, GestureRecognizerState::failed);
}
