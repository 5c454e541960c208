/*
 * Drives synthetic touches through the shared TouchDispatcher into a shown view hierarchy and
 * checks which view, button action or gesture recognizer receives them. The parameterized cases
 * build one Scene, attach a recognizer in setup, perform a tap, pan, swipe or press in act,
 * advance the clock with runFor, and then compare the ordered log of view callbacks, button
 * actions and recognizer states. Further tests check hit testing past a covering view, pan
 * translation and velocity against the clock, and a scroll view handing drags it cannot follow to
 * an outer pan.
 */
#include <functional>
#include <string>
#include <vector>

#include "UIKitFixture.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/LongPressGestureRecognizer.h"
#include "platform/uikit/PanGestureRecognizer.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/SwipeGestureRecognizer.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "platform/uikit/TouchDispatcher.h"

using namespace uikit;

namespace {

using Log = std::vector<std::string>;

// A view that writes the touches it gets.
class TouchLog : public View {
 public:
  // The log pointer is not owned. In the tests it points at Scene::log, which lives for the whole
  // test body.
  TouchLog(std::string name, Rect frame, Log* log) : View(frame), name_(std::move(name)), log_(log) {}
  void touchesBegan(const Touches&, const Event&) override { log_->push_back(name_ + ".began"); }
  void touchesEnded(const Touches&, const Event&) override { log_->push_back(name_ + ".ended"); }
  void touchesCancelled(const Touches&, const Event&) override { log_->push_back(name_ + ".cancelled"); }

 private:
  std::string name_;
  Log* log_;
};

// Maps the states the log cares about to words. Every other state, such as one that never fires,
// folds into "other".
const char* stateName(GestureRecognizerState s) {
  switch (s) {
    case GestureRecognizerState::began:
      return "began";
    case GestureRecognizerState::changed:
      return "changed";
    case GestureRecognizerState::ended:
      return "ended";
    case GestureRecognizerState::cancelled:
      return "cancelled";
    default:
      return "other";
  }
}

// Screen: parent (0,0,375,812) holding child (100,100,100,100) with a button off its centre (60,60,30,30).
struct Scene {
  Log log;
  std::shared_ptr<TouchLog> parent;
  std::shared_ptr<TouchLog> child;
  std::shared_ptr<Button> button;
  template <class G>
  std::shared_ptr<G> attach(const std::shared_ptr<View>& v, const std::string& name) {
    auto g = std::make_shared<G>();
    g->addTarget({}, [this, name](GestureRecognizer& r) {
      // Changed states repeat; keep the first of a run.
      std::string entry = name + "." + stateName(r.state());
      if (log.empty() || log.back() != entry) log.push_back(entry);
    });
    v->addGestureRecognizer(g);
    return g;
  }
};

// The name becomes the test's suffix through the generator in INSTANTIATE_TEST_SUITE_P, so it may
// hold only letters, digits and underscores.
struct GestureCase {
  const char* name;
  std::function<void(Scene&)> setup;
  std::function<void(Scene&)> act;
  Log expected;
};

class GestureTest : public uikit_test::UIKitTest, public ::testing::WithParamInterface<GestureCase> {};

// On screen the child spans 100..200 on both axes and the button, at (60,60) inside the child,
// spans 160..190. setup runs before act so that recognizers exist before the touches. runFor(2)
// lets time-based recognizers such as long press finish before the log is checked.
TEST_P(GestureTest, ReachesTheRightViewAndRecognizer) {
  Scene s;
  auto vc = std::make_shared<ViewController>();
  show(vc);
  s.parent = std::make_shared<TouchLog>("parent", Rect(0, 0, 375, 812), &s.log);
  s.child = std::make_shared<TouchLog>("child", Rect(100, 100, 100, 100), &s.log);
  s.button = std::make_shared<Button>(Rect(60, 60, 30, 30));
  // Captures s by reference, which works because s outlives the button's use in this test.
  s.button->addAction([&s](Control&) { s.log.push_back("button.action"); }, ControlEvents::touchUpInside);
  vc->view()->addSubview(s.parent);
  s.parent->addSubview(s.child);
  s.child->addSubview(s.button);
  GetParam().setup(s);
  GetParam().act(s);
  runFor(2);
  EXPECT_EQ(s.log, GetParam().expected);
}

// A shorthand used by the case lambdas below.
auto& touches() { return TouchDispatcher::shared(); }

// A recognizer on an ancestor lets the touch begin on the hit view, then recognizes and cancels
// the view's touch. A tap on the button fires only its action, even with a tap recognizer on the
// child. A swipe against the default direction, a press released early, and the first tap of a
// double tap all leave the plain began/ended pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, GestureTest,
    ::testing::Values(
        GestureCase{"plain_tap_reaches_the_view",
                    [](Scene&) {},
                    [](Scene& s) { touches().tap(s.child); },
                    {"child.began", "child.ended"}},
        GestureCase{"tap_recognizer_on_the_parent_takes_the_touches",
                    [](Scene& s) { s.attach<TapGestureRecognizer>(s.parent, "tap"); },
                    [](Scene& s) { touches().tap(s.child); },
                    {"child.began", "tap.ended", "child.cancelled"}},
        GestureCase{"button_keeps_its_tap",
                    [](Scene& s) { s.attach<TapGestureRecognizer>(s.child, "tap"); },
                    [](Scene& s) { touches().tap(s.button); },
                    {"button.action"}},
        GestureCase{"hidden_view_lets_the_touch_through",
                    [](Scene& s) { s.child->setHidden(true); },
                    [](Scene&) {
                      // (150,150) lies inside the hidden child and outside the button, so hit
                      // testing skips the child and lands on the parent.
                      touches().tapAt(Point{150, 150});
                    },
                    {"parent.began", "parent.ended"}},
        GestureCase{"pan_begins_changes_and_ends",
                    [](Scene& s) { s.attach<PanGestureRecognizer>(s.child, "pan"); },
                    [](Scene& s) {
                      // Drags 100 pt downward inside the child over 0.3 s, far enough for the pan
                      // to begin and change before the finger lifts.
                      touches().pan(s.child, Point{50, 50}, Point{50, 150}, 0.3);
                    },
                    {"child.began", "pan.began", "child.cancelled", "pan.changed", "pan.ended"}},
        GestureCase{"swipe_in_an_allowed_direction",
                    [](Scene& s) {
                      // Left is chosen explicitly here. The next case keeps the default direction,
                      // and there the same left swipe is expected to fail.
                      s.attach<SwipeGestureRecognizer>(s.child, "swipe")->setDirection(SwipeDirection::left);
                    },
                    [](Scene& s) { touches().swipe(s.child, SwipeDirection::left); },
                    {"child.began", "swipe.ended", "child.cancelled"}},
        GestureCase{"swipe_the_other_way_fails",
                    [](Scene& s) { s.attach<SwipeGestureRecognizer>(s.child, "swipe"); },
                    [](Scene& s) { touches().swipe(s.child, SwipeDirection::left); },
                    {"child.began", "child.ended"}},
        GestureCase{"long_press_held_long_enough",
                    [](Scene& s) { s.attach<LongPressGestureRecognizer>(s.child, "press"); },
                    [](Scene& s) { touches().longPress(s.child, 0.8); },
                    {"child.began", "press.began", "child.cancelled", "press.ended"}},
        GestureCase{"long_press_released_early",
                    [](Scene& s) { s.attach<LongPressGestureRecognizer>(s.child, "press"); },
                    [](Scene& s) { touches().longPress(s.child, 0.3); },
                    {"child.began", "child.ended"}},
        GestureCase{
            "double_tap_needs_both_taps",
            [](Scene& s) { s.attach<TapGestureRecognizer>(s.child, "double")->setNumberOfTapsRequired(2); },
            [](Scene& s) { touches().doubleTap(s.child); },
            {"child.began", "child.ended", "child.began", "double.ended", "child.cancelled"}}),
    [](const auto& info) { return std::string(info.param.name); });

class TouchTest : public uikit_test::UIKitTest {};

// cover is added after button, so it sits on top and its frame contains the button. tap() reports
// false when the hit view is not the target. Turning off cover's user interaction lets hit testing
// fall through to the button.
TEST_F(TouchTest, TapOnACoveredViewIsRefused) {
  auto vc = std::make_shared<ViewController>();
  show(vc);
  int taps = 0;
  auto button = std::make_shared<Button>(Rect(0, 0, 100, 100));
  button->addAction([&](Control&) { ++taps; }, ControlEvents::touchUpInside);
  auto cover = std::make_shared<View>(Rect(0, 0, 375, 400));
  vc->view()->addSubview(button);
  vc->view()->addSubview(cover);
  EXPECT_FALSE(TouchDispatcher::shared().tap(button));
  cover->setUserInteractionEnabled(false);
  EXPECT_TRUE(TouchDispatcher::shared().tap(button));
  EXPECT_EQ(taps, 1);
}

// Moving 200 pt along x over 0.5 s gives a translation of (200, 0) and a velocity of 200 / 0.5 =
// 400 pt/s.
TEST_F(TouchTest, PanTranslationAndVelocityFollowTheFingerOnTheClock) {
  auto vc = std::make_shared<ViewController>();
  show(vc);
  auto pan = std::make_shared<PanGestureRecognizer>();
  Point translation, velocity;
  pan->addTarget({}, [&](GestureRecognizer& g) {
    auto& p = static_cast<PanGestureRecognizer&>(g);
    translation = p.translationInView(nullptr);
    velocity = p.velocityInView(nullptr);
  });
  vc->view()->addGestureRecognizer(pan);
  TouchDispatcher::shared().pan(vc->view(), Point{100, 100}, Point{300, 100}, 0.5);
  runFor(1);
  EXPECT_DOUBLE_EQ(translation.x, 200);
  EXPECT_DOUBLE_EQ(translation.y, 0);
  EXPECT_NEAR(velocity.x, 400, 1e-6);  // 20 pt every 0.05 s
}

// A drag across a scroll view that cannot move that way goes to the pan of the view around it; a drag along
// its content stays a scroll.
TEST_F(TouchTest, AScrollViewLeavesDragsItCannotFollowToTheViewsAround) {
  // The content is three screens wide and exactly one high, so the scroll view can move only
  // horizontally. With directional lock on, a vertical swipe is expected to reach the outer pan
  // and leave the offset at (0,0). A horizontal swipe is expected to scroll the content and send
  // the outer pan nothing.
  auto vc = std::make_shared<ViewController>();
  show(vc);
  auto outer = std::make_shared<PanGestureRecognizer>();
  std::vector<GestureRecognizerState> seen;
  outer->addTarget({}, [&](GestureRecognizer& g) { seen.push_back(g.state()); });
  vc->view()->addGestureRecognizer(outer);
  auto pages = std::make_shared<ScrollView>(vc->view()->bounds());
  pages->setContentSize(Size{vc->view()->bounds().width() * 3, vc->view()->bounds().height()});
  pages->setDirectionalLockEnabled(true);
  vc->view()->addSubview(pages);

  ASSERT_TRUE(TouchDispatcher::shared().swipe(pages, SwipeDirection::down));
  runFor(1);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), GestureRecognizerState::began);
  EXPECT_EQ(seen.back(), GestureRecognizerState::ended);
  EXPECT_EQ(pages->contentOffset(), (Point{0, 0}));

  seen.clear();
  ASSERT_TRUE(TouchDispatcher::shared().swipe(pages, SwipeDirection::left));
  runFor(1);
  EXPECT_TRUE(seen.empty());
  EXPECT_GT(pages->contentOffset().x, 0);
}

}  // namespace
