/*
 * Tests for container and overlay controllers, driven through the touch dispatcher and the fixture
 * clock. They cover an alert that dismisses before its handler runs, a drawer whose delegate may
 * veto each open and close, a shared activity overlay that swallows touches and fades out, and a
 * tab bar whose delegate may veto user switches. They also check navigation transitions recorded
 * by the shared TransitionAnimator, including an interactive pop. RecordingController instances
 * append their lifecycle calls to one shared log, which each test clears at the point from which
 * it compares.
 */
#include <string>
#include <vector>

#include "UIKitFixture.h"
#include "platform/uikit/ActivityOverlay.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TouchDispatcher.h"
#include "platform/uikit/ViewDeckController.h"

using namespace uikit;
using uikit_test::RecordingController;

namespace {

class ContainersTest : public uikit_test::UIKitTest {
 protected:
  // The overlay is a shared singleton, so it is reset after each test to keep an overlay that is
  // still showing out of the next test.
  void TearDown() override {
    ActivityOverlay::shared().reset();
    UIKitTest::TearDown();
  }
  // Shared by every RecordingController in a test, so their calls interleave in one list.
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
};

TEST_F(ContainersTest, AlertActionDismissesThenRunsItsHandlerOnMain) {
  auto root = std::make_shared<RecordingController>("Root", log);
  show(root);
  auto alert = AlertController::alertControllerWithTitle("Save", "Saving...", AlertControllerStyle::alert);
  alert->addAction(AlertAction::actionWithTitle("Cancel", AlertActionStyle::cancel, [&](const AlertAction&) {
    log->push_back("cancel handler, presented=" + std::to_string(root->presentedViewController() != nullptr));
  }));
  alert->addAction(AlertAction::actionWithTitle("OK", AlertActionStyle::defaultStyle, nullptr));
  root->presentViewController(alert, true);
  // Lets the presentation finish before the message changes.
  runFor(1);
  alert->setMessage("Saved");
  // The message label is the second subview of the view identified "alert", and it shows the
  // changed message.
  EXPECT_EQ(
      std::dynamic_pointer_cast<Label>(alert->view()->viewWithAccessibilityIdentifier("alert")->subviews()[1])
          ->text(),
      "Saved");
  log->clear();
  // No action is titled "Later", so tapping it fails.
  EXPECT_FALSE(alert->tapAction("Later"));
  EXPECT_TRUE(TouchDispatcher::shared().tap("alert.Cancel"));
  // The tap only starts the dismissal; the handler runs later, after presentedViewController is
  // cleared, as the logged 0 shows.
  EXPECT_TRUE(log->empty());
  runFor(1);
  EXPECT_EQ(*log, std::vector<std::string>{"cancel handler, presented=0"});
  // An over-full-screen alert leaves the presenter on screen: no appearance calls.
}

// Records each veto question in order and answers with flags that a test flips between steps.
class Drawer : public ViewDeckControllerDelegate {
 public:
  bool allowOpen = true, allowClose = true;
  std::vector<std::string> asked;
  bool shouldOpenSide(ViewDeckController&, ViewDeckSide) override {
    asked.push_back("open?");
    return allowOpen;
  }
  bool willCloseSide(ViewDeckController&, ViewDeckSide) override {
    asked.push_back("close?");
    return allowClose;
  }
};

TEST_F(ContainersTest, DrawerAsksBeforeEveryOpenAndClose) {
  auto center = std::make_shared<RecordingController>("Center", log);
  auto left = std::make_shared<RecordingController>("Left", log);
  left->setPreferredContentSize(Size{280, 0});
  auto deck = std::make_shared<ViewDeckController>(center, left);
  auto drawer = std::make_shared<Drawer>();
  deck->setDelegate(drawer);
  show(deck);
  runUntilIdle();
  // Cleared after the first display, so the log holds only the left side's calls while the center
  // stays on screen.
  log->clear();

  drawer->allowOpen = false;
  // A refused swipe still asks once, and the side stays closed.
  EXPECT_FALSE(deck->swipeOpen());
  EXPECT_FALSE(deck->isSideOpen(ViewDeckSide::left));
  drawer->allowOpen = true;
  EXPECT_TRUE(deck->openSide(ViewDeckSide::left, true));
  runFor(1);
  // The side takes its preferred 280-point width and the full 812-point height.
  EXPECT_EQ(left->view()->frame(), Rect(0, 0, 280, 812));
  auto dimming = deck->dimmingView();
  dimming->setBackgroundColor(Color::redColor());

  drawer->allowClose = false;
  // The tap reaches the dimming view but the delegate refuses, so the side stays open.
  EXPECT_TRUE(TouchDispatcher::shared().tap(dimming));  // the uncovered part of the dimming
  EXPECT_TRUE(deck->isSideOpen(ViewDeckSide::left));
  drawer->allowClose = true;
  EXPECT_TRUE(deck->tapDimming());
  runFor(1);
  EXPECT_FALSE(deck->isSideOpen(ViewDeckSide::left));
  EXPECT_EQ(left->view()->superview(), nullptr);
  EXPECT_EQ(drawer->asked, (std::vector<std::string>{"open?", "open?", "close?", "close?"}));
  // The left controller loads only when it is first opened, then appears and disappears once each.
  EXPECT_EQ(*log, (std::vector<std::string>{"Left.didLoad", "Left.willAppear", "Left.didAppear",
                                            "Left.willDisappear", "Left.didDisappear"}));
  // The dimming view is made once and keeps its colour.
  EXPECT_EQ(deck->dimmingView(), dimming);
  EXPECT_EQ(dimming->backgroundColor(), Color::redColor());
}

TEST_F(ContainersTest, OverlayIsOneViewThatSwallowsTouchesAndFadesOut) {
  auto root = std::make_shared<ViewController>();
  auto w = show(root);
  int taps = 0;
  auto button = std::make_shared<Button>(Rect(0, 0, 100, 100));
  button->addAction([&](Control&) { ++taps; }, ControlEvents::touchUpInside);
  root->view()->addSubview(button);
  auto& overlay = ActivityOverlay::shared();
  // Stopping with nothing shown does nothing.
  overlay.stopAnimating();  // nothing shows: nothing happens
  ActivityData data;
  data.alpha = 0;
  // A second start while showing keeps a single overlay view: the window holds its root view and
  // the overlay, with the overlay on top.
  overlay.startAnimating(data);
  overlay.startAnimating(ActivityData{});
  EXPECT_EQ(w->subviews().back(), overlay.view());
  EXPECT_EQ(w->subviews().size(), 2u);
  // The overlay lies over the button and takes the tap.
  TouchDispatcher::shared().tapAt(Point{50, 50});
  EXPECT_EQ(taps, 0);
  overlay.stopAnimating();
  // The fade ends between 0.19 and 0.21 seconds after stopping, and only then is the view gone and
  // the button reachable.
  runFor(0.19);
  EXPECT_NE(overlay.view(), nullptr);
  runFor(0.02);
  EXPECT_EQ(overlay.view(), nullptr);
  TouchDispatcher::shared().tapAt(Point{50, 50});
  EXPECT_EQ(taps, 1);
}

class TabGate : public TabBarControllerDelegate {
 public:
  std::shared_ptr<ViewController> blocked;
  // Refuses only the controller held in blocked.
  bool shouldSelectViewController(TabBarController&, const std::shared_ptr<ViewController>& vc) override {
    return vc != blocked;
  }
};

TEST_F(ContainersTest, TabBarAsksBeforeAUserSwitchByTapOrFinger) {
  auto a = std::make_shared<RecordingController>("A", log);
  auto b = std::make_shared<RecordingController>("B", log);
  auto c = std::make_shared<RecordingController>("C", log);
  auto tabs = std::make_shared<TabBarController>();
  tabs->setViewControllers({a, b, c});
  auto gate = std::make_shared<TabGate>();
  gate->blocked = b;
  tabs->setDelegate(gate);
  show(tabs);
  log->clear();
  // Tab 1 holds b, which the gate refuses; tab 2 switches to C, which loads on first selection and
  // whose appearance brackets A's disappearance, as the log shows.
  EXPECT_FALSE(tabs->tapTab(1));
  EXPECT_TRUE(tabs->tapTab(2));
  EXPECT_EQ(tabs->selectedViewController(), c);
  EXPECT_EQ(c->tabBarController(), tabs);
  EXPECT_EQ(*log, (std::vector<std::string>{"C.didLoad", "C.willAppear", "A.willDisappear", "A.didDisappear",
                                            "C.didAppear"}));

  // Each item is a button a finger taps, found by the item's id (its title unless set), side by side; titles
  // and ids set after the items are in the bar still reach their buttons.
  tabs->setSelectedIndex(0);
  a->tabBarItem()->setTitle("Alpha");
  b->tabBarItem()->setTitle("Beta");
  c->tabBarItem()->setTitle("Réglages");
  c->tabBarItem()->setAccessibilityIdentifier("Settings");
  log->clear();
  // "Beta" finds b's button, so the tap lands, but the gate refuses and a stays selected.
  EXPECT_TRUE(TouchDispatcher::shared().tap("Beta"));
  EXPECT_EQ(tabs->selectedViewController(), a);
  EXPECT_TRUE(TouchDispatcher::shared().tap("Settings"));
  EXPECT_EQ(tabs->selectedViewController(), c);
  // "Settings" reaches c, while the title "Réglages" finds nothing.
  EXPECT_FALSE(TouchDispatcher::shared().tap("Réglages"));
  const auto& buttons = tabs->tabBar()->buttons();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_TRUE(buttons[2]->isSelected());
  EXPECT_FALSE(buttons[0]->isSelected());
  // The three buttons share the bar width equally, so the second starts at one third.
  EXPECT_DOUBLE_EQ(buttons[1]->frame().minX(), tabs->tabBar()->bounds().width() / 3);
  // A point inside the first button, converted to window coordinates, selects a by position alone.
  TouchDispatcher::shared().tapAt(buttons[0]->convertPointToView(Point{5, 5}, nullptr));
  EXPECT_EQ(tabs->selectedViewController(), a);
}

TEST_F(ContainersTest, TransitionRecorderAndInteractivePop) {
  auto a = std::make_shared<RecordingController>("A", log);
  auto b = std::make_shared<RecordingController>("B", log);
  auto nav = std::make_shared<NavigationController>(a);
  show(nav);
  // Only the pushed controller enables transitions, and both views carry the id "photo", so the
  // push record lists it as matched with the type "fade".
  b->transitionOptions().isEnabled = true;
  a->view()->transitionOptions().transitionId = "photo";
  b->view()->transitionOptions().transitionId = "photo";
  nav->pushViewController(b, true);
  runFor(1);
  auto& animator = TransitionAnimator::shared();
  ASSERT_FALSE(animator.records().empty());
  auto push = animator.records().back();
  EXPECT_EQ(push.kind, TransitionAnimator::Kind::push);
  EXPECT_EQ(push.animationType, "fade");
  EXPECT_EQ(push.matchedIds, std::vector<std::string>{"photo"});

  animator.beginDismiss(b, true);
  // Progress past 1 is held at 1.
  animator.update(1.7);
  EXPECT_EQ(animator.progress(), 1);
  // Cancelling leaves b on top; a second dismiss that finishes pops back to a, detaches b and
  // records the outcome "finished".
  animator.cancel();
  runFor(1);
  EXPECT_EQ(nav->topViewController(), b);
  animator.beginDismiss(b, true);
  animator.finish();
  runFor(1);
  EXPECT_EQ(nav->topViewController(), a);
  EXPECT_EQ(b->parentViewController(), nullptr);
  EXPECT_EQ(animator.records().back().outcome, "finished");
}

TEST_F(ContainersTest, PushesFollowTheNavigationControllersTransitionSwitch) {
  auto a = std::make_shared<RecordingController>("A", log);
  auto b = std::make_shared<RecordingController>("B", log);
  auto nav = std::make_shared<NavigationController>(a);
  show(nav);
  auto& animator = TransitionAnimator::shared();
  // Here the navigation controller's own options choose "zoom"; once they are off, the pop records
  // "none" even though both views still share an id.
  nav->transitionOptions().isEnabled = true;
  nav->transitionOptions().navigationAnimationType = "zoom";
  a->view()->transitionOptions().transitionId = "photo";
  b->view()->transitionOptions().transitionId = "photo";
  nav->pushViewController(b, true);
  runFor(1);
  EXPECT_EQ(animator.records().back().animationType, "zoom");
  EXPECT_EQ(animator.records().back().matchedIds, std::vector<std::string>{"photo"});
  nav->transitionOptions().isEnabled = false;
  nav->popViewControllerAnimated(true);
  runFor(1);
  EXPECT_EQ(animator.records().back().animationType, "none");
}

}  // namespace

namespace {

TEST_F(ContainersTest, DrawerSideReplacedWhileItSlidesOutIsRemovedCleanly) {
  auto center = std::make_shared<RecordingController>("Center", log);
  auto left = std::make_shared<RecordingController>("Left", log);
  auto deck = std::make_shared<ViewDeckController>(center, left);
  show(deck);
  // Opens without animation, then starts an animated close and removes the left controller while
  // it slides out; the side must still leave the view tree and get exactly one disappearance pair.
  ASSERT_TRUE(deck->openSide(ViewDeckSide::left, false));
  runFor(1);
  log->clear();
  ASSERT_TRUE(deck->closeSide(true));
  deck->setLeftController(nullptr);
  runFor(1);
  EXPECT_EQ(left->view()->superview(), nullptr);
  EXPECT_EQ(*log, (std::vector<std::string>{"Left.willDisappear", "Left.didDisappear"}));
}

}  // namespace
