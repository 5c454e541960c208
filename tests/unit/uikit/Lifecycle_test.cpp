/*
 * Checks the order in which view controllers report loading, appearing and disappearing, as
 * recorded by RecordingController into one shared log. Each parameterized case builds fresh
 * Screens, shows the navigation controller and lets the run loop go idle. It then clears the log,
 * runs the case's action, runs the loop for the case's settle time and compares the whole log. The
 * fixed tests cover lazy view loading and when didAppear fires. They also cover refused
 * presentations, which controller's view the window holds, and a dismissal that starts before its
 * presentation finishes.
 */
#include <functional>

#include "UIKitFixture.h"
#include "platform/uikit/NavigationController.h"

using namespace uikit;
using uikit_test::RecordingController;

namespace {

// A and B write to the same log, so their entries interleave in call order; log must stay declared
// first, since members are initialized in declaration order and a and b take it. The navigation
// controller starts with A as root, so B is in no hierarchy until a case puts it there.
struct Screens {
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<RecordingController> a = std::make_shared<RecordingController>("A", log);
  std::shared_ptr<RecordingController> b = std::make_shared<RecordingController>("B", log);
  std::shared_ptr<NavigationController> nav = std::make_shared<NavigationController>(a);
};

struct LifecycleCase {
  const char* name;
  bool animated;
  // Runs after the navigation controller is on screen and the log is cleared.
  std::function<void(Screens&)> act;
  // The exact full log expected once the case has settled; an empty list means no callback may
  // fire at all.
  std::vector<std::string> expected;
  // Passed to runFor after the action; the animated push in DidAppearWaitsForTheAnimatedTransition
  // ends between 0.29 and 0.31, so 1.0 leaves room for each animated case here.
  double settle = 1.0;
};

class LifecycleTest : public uikit_test::UIKitTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleTest, CallsInOrder) {
  const auto& c = GetParam();
  Screens s;
  show(s.nav);
  runUntilIdle();
  // Drops the entries A logged while being shown, so only the case's own transition is compared.
  s.log->clear();
  c.act(s);
  runFor(c.settle);
  EXPECT_EQ(*s.log, c.expected);
}

std::vector<LifecycleCase> cases() {
  return {
      {"push_animated",
       true,
       [](Screens& s) { s.nav->pushViewController(s.b, true); },
       {"B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}},
      {"push_then_pop",
       false,
       [](Screens& s) {
         // The push is not animated, and the idle run lets it finish, logging B.didAppear, before
         // the animated pop begins.
         s.nav->pushViewController(s.b, false);
         foundation::RunLoop::main().runUntilIdle();
         s.nav->popViewControllerAnimated(true);
       },
       {"B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear", "B.willDisappear",
        "A.willAppear", "B.didDisappear", "A.didAppear"}},
      {"present_full_screen",
       true,
       [](Screens& s) { s.nav->presentViewController(s.b, true); },
       {"B.didLoad", "A.willDisappear", "B.willAppear", "B.didAppear", "A.didDisappear"}},
      {"present_then_dismiss",
       true,
       [](Screens& s) {
         // A is the navigation controller's child, and the expected log shows A disappearing, so
         // the presentation covers the whole navigation controller.
         s.a->presentViewController(s.b, false);
         foundation::RunLoop::main().runUntilIdle();
         s.b->dismissViewControllerAnimated(true);
       },
       {"B.didLoad", "A.willDisappear", "B.willAppear", "B.didAppear", "A.didDisappear", "B.willDisappear",
        "A.willAppear", "A.didAppear", "B.didDisappear"}},
      {"present_over_context_keeps_presenter",
       true,
       [](Screens& s) {
         // With overCurrentContext the expected log has no A entries: the presenter neither
         // disappears nor reappears.
         s.b->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
         s.a->presentViewController(s.b, true);
       },
       {"B.didLoad", "B.willAppear", "B.didAppear"}},
      {"pop_of_root_does_nothing", true, [](Screens& s) { s.nav->popViewControllerAnimated(true); }, {}},
      {"child_view_added_while_parent_shows",
       false,
       [](Screens& s) {
         // Containment order is addChildViewController, then addSubview, then
         // didMoveToParentViewController; B's appearance callbacks follow from its view entering
         // and leaving an on-screen parent.
         s.a->addChildViewController(s.b);
         s.a->view()->addSubview(s.b->view());
         s.b->didMoveToParentViewController(s.a);
         s.b->view()->removeFromSuperview();
       },
       {"B.didLoad", "B.willAppear", "B.didAppear", "B.willDisappear", "B.didDisappear"}},
  };
}

// The case name becomes the test name, so each name must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Transitions, LifecycleTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

class ControllerTest : public uikit_test::UIKitTest {};

// The view is created on first access and reused after, so didLoad is logged once and the view's
// next responder is its controller.
TEST_F(ControllerTest, ViewLoadsOnceAndOnlyWhenAsked) {
  auto log = std::make_shared<std::vector<std::string>>();
  auto a = std::make_shared<RecordingController>("A", log);
  EXPECT_FALSE(a->isViewLoaded());
  auto v1 = a->view();
  auto v2 = a->view();
  EXPECT_EQ(v1, v2);
  EXPECT_EQ(*log, std::vector<std::string>{"A.didLoad"});
  EXPECT_EQ(v1->nextResponder(), a);
}

TEST_F(ControllerTest, DidAppearWaitsForTheAnimatedTransition) {
  Screens s;
  show(s.nav);
  s.log->clear();
  s.nav->pushViewController(s.b, true);
  // 0.29 is just short of the push's end and 0.31 is just past it, so didAppear must land in that
  // window, after willAppear.
  runFor(0.29);
  EXPECT_EQ(s.log->back(), "B.willAppear");
  runFor(0.02);
  EXPECT_EQ(s.log->back(), "B.didAppear");
  EXPECT_EQ(s.nav->topViewController(), s.b);
  EXPECT_EQ(s.b->navigationController(), s.nav);
}

// The second present comes while the first is still under way; it is refused, its completion never
// runs and C's view is never loaded, so completions ends at 1.
TEST_F(ControllerTest, PresentingTwiceRefusesTheSecondWithoutCompletion) {
  Screens s;
  show(s.nav);
  auto c = std::make_shared<RecordingController>("C", s.log);
  int completions = 0;
  s.a->presentViewController(s.b, true, [&] { ++completions; });
  s.a->presentViewController(c, true, [&] { ++completions; });
  runFor(1);
  EXPECT_EQ(completions, 1);
  // Presentation from a child goes through the outermost parent.
  EXPECT_EQ(s.b->presentingViewController(), s.nav);
  EXPECT_EQ(s.nav->presentedViewController(), s.b);
  EXPECT_FALSE(c->isViewLoaded());
}

// The window holds exactly one subview: the presented view replaces the navigation controller's
// view and dismissal puts it back, clearing both presentation links.
TEST_F(ControllerTest, PresentedViewReplacesThePresenterInTheWindow) {
  Screens s;
  auto w = show(s.nav);
  s.nav->presentViewController(s.b, false);
  runUntilIdle();
  ASSERT_EQ(w->subviews().size(), 1u);
  EXPECT_EQ(w->subviews()[0], s.b->view());
  int done = 0;
  s.b->dismissViewControllerAnimated(false, [&] { ++done; });
  runUntilIdle();
  EXPECT_EQ(done, 1);
  ASSERT_EQ(w->subviews().size(), 1u);
  EXPECT_EQ(w->subviews()[0], s.nav->view());
  EXPECT_EQ(s.nav->presentedViewController(), nullptr);
  EXPECT_EQ(s.b->presentingViewController(), nullptr);
}

}  // namespace

namespace {

// Dismissing before the animated presentation ends still runs both completions. The expected log
// never has B.didAppear or A.didDisappear: B turns back after willAppear and A reappears.
TEST_F(ControllerTest, DismissBeforeThePresentationEndsKeepsThePresenterOnScreen) {
  Screens s;
  auto w = show(s.nav);
  runUntilIdle();
  s.log->clear();
  int presented = 0;
  int dismissed = 0;
  s.nav->presentViewController(s.b, true, [&] { ++presented; });
  s.nav->dismissViewControllerAnimated(true, [&] { ++dismissed; });
  runFor(1);
  EXPECT_EQ(presented, 1);
  EXPECT_EQ(dismissed, 1);
  ASSERT_EQ(w->subviews().size(), 1u);
  EXPECT_EQ(w->subviews()[0], s.nav->view());
  EXPECT_EQ(s.nav->presentedViewController(), nullptr);
  EXPECT_EQ(*s.log,
            (std::vector<std::string>{"B.didLoad", "A.willDisappear", "B.willAppear", "B.willDisappear",
                                      "A.willAppear", "A.didAppear", "B.didDisappear"}));
}

}  // namespace

namespace {

// A controller on its way out cannot present: what it would present has no screen to stay on once the
// dismissal ends. The refusal is told to the caller, as every other refusal is.
TEST_F(ControllerTest, AControllerBeingDismissedRefusesToPresent) {
  Screens s;
  auto w = show(s.nav);
  // presentViewController returns whether the presentation was accepted.
  ASSERT_TRUE(s.nav->presentViewController(s.b, false));
  runUntilIdle();
  // The animated dismissal is now in progress, and both following presents fall inside it.
  s.b->dismissViewControllerAnimated(true);
  auto c = std::make_shared<RecordingController>("C", s.log);
  EXPECT_FALSE(s.b->presentViewController(c, false));
  EXPECT_FALSE(s.nav->presentViewController(c, false)) << "the nav still presents B until the dismissal ends";
  runFor(1);
  ASSERT_EQ(w->subviews().size(), 1u);
  EXPECT_EQ(w->subviews()[0], s.nav->view()) << "nothing is left over the screen";
  EXPECT_EQ(c->presentingViewController(), nullptr);
  // Once the dismissal has ended, the navigation controller accepts C.
  EXPECT_TRUE(s.nav->presentViewController(c, false));
}

}  // namespace
