/*
 * Tests the host Driver, which runs text commands against the key window. Targets find views by
 * accessibility identifier, tag, tag path or point. A script stops at its first error and names
 * the file and line, while the prompt reports errors and goes on until quit. The gesture, answer,
 * type, drag, swipe, photos, quick-action and ads commands each print a specific error when they
 * reach nothing. Every test starts from the same four-view tree on a virtual clock with the
 * application reset, so now() counts only the seconds commands waited.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/Driver.h"
#include "host/DriverCommandParser.h"
#include "host/QuitSignals.h"
#include "platform/admob/AdSimulator.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/onesignal/OneSignal.h"
#include "platform/photos/AssetChangeRequest.h"
#include "platform/photos/AssetCollectionChangeRequest.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/tracking/TrackingManager.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/DumpTree.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/LongPressGestureRecognizer.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

using tesvane::host::Driver;
using tesvane::host::DriverCommand;
using uikit::Rect;
using uikit::View;

namespace {

// Builds a plain view with a frame, an accessibility identifier and a tag, the things a target can
// name it by besides a point.
std::shared_ptr<View> viewWith(Rect frame, std::string id = "", long tag = 0) {
  auto v = std::make_shared<View>(frame);
  v->setAccessibilityIdentifier(std::move(id));
  v->setTag(tag);
  return v;
}

}  // namespace

// A key window holding: root(tag 1) > [panel(tag 2, "panel") > [button(tag 3, "save")], other(tag 3,
// "other")].
class DriverTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    uikit::Application::sharedApplication().resetForTesting();
    // Resetting the application and applying the default device profile each time keeps an earlier
    // test's windows or device features from leaking in; the default profile has no force touch.
    uikit::Device::currentDevice().applyProfile(uikit::DeviceProfile{});
    window = std::make_shared<uikit::Window>(Rect(0, 0, 375, 812));
    root = viewWith(Rect(0, 0, 375, 812), "", 1);
    panel = viewWith(Rect(0, 100, 375, 200), "panel", 2);
    // save and other share tag 3; a bare tag:3 must find save, the earlier of the two in the tree.
    save = viewWith(Rect(10, 10, 50, 30), "save", 3);
    other = viewWith(Rect(0, 400, 375, 100), "other", 3);
    window->addSubview(root);
    root->addSubview(panel);
    panel->addSubview(save);
    root->addSubview(other);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    uikit::Application::sharedApplication().resetForTesting();
    // A quit requested in one test would otherwise end the waits of the next, so the quit state is
    // cleared here.
    tesvane::host::QuitSignals::resetForTesting();
    VirtualClockTest::TearDown();
  }

  // `text` through a pipe, read to its end as standard input is.
  int runScript(const std::string& text, const std::string& name) {
    // Returns the driver's status for the whole script: 1 after its first error, and 0 when it
    // reaches the end or a quit.
    return withInput(text, [&](int fd) { return driver.runScript(fd, name); });
  }
  int runPrompt(const std::string& text) {
    return withInput(text, [&](int fd) { return driver.runPrompt(fd, false); });
  }

 private:
  // Writes the whole text into a pipe and closes the write end before running, so the reader meets
  // end of input after the last line, as with redirected standard input. If the pipe cannot be
  // made or the write is short, it returns -1 without running. The write comes before any read, so
  // the text must fit in the pipe's buffer.
  template <typename Run>
  int withInput(const std::string& text, Run run) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    bool written = ::write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fds[1]);
    int status = written ? run(fds[0]) : -1;
    ::close(fds[0]);
    return status;
  }

 public:
  // Two sinks: normal output goes to out, and each error line goes to err.
  Driver driver{[this](const std::string& l) { out.push_back(l); },
                [this](const std::string& l) { err.push_back(l); }};
  std::vector<std::string> out, err;
  std::shared_ptr<uikit::Window> window;
  std::shared_ptr<View> root, panel, save, other;
};

TEST_F(DriverTest, TargetsFindViewsByIdTagPathOrPoint) {
  struct Case {
    const char* target;
    std::shared_ptr<View> DriverTest::*expected;
  };
  // Tag paths run from an ancestor down, so tag:1/3 and tag:2/3 both reach save. point:20,120
  // falls inside save, whose frame in window coordinates is x 10 to 60 and y 110 to 140, because
  // panel starts at y 100. point:20,450 falls in other, which spans y 400 to 500.
  const Case cases[] = {
      {"save", &DriverTest::save},         {"id:panel", &DriverTest::panel},
      {"tag:3", &DriverTest::save},        {"tag:1/3", &DriverTest::save},
      {"tag:2/3", &DriverTest::save},      {"tag:1/2", &DriverTest::panel},
      {"point:20,120", &DriverTest::save}, {"point:20,450", &DriverTest::other},
  };
  for (const auto& c : cases) {
    auto target = tesvane::host::DriverCommandParser::parseTarget(c.target);
    ASSERT_TRUE(target) << c.target;
    std::string error;
    // findView is static; the member pointer picks which fixture view the case expects.
    EXPECT_EQ(Driver::findView(*target, error), this->*c.expected) << c.target << ": " << error;
  }
  // tag:3/3 and tag:2/1 name no view because save has no child and panel has no child tagged 1.
  // Each miss returns null with an error that mentions the screen.
  for (const char* missing : {"nothing", "tag:9", "tag:3/3", "tag:2/1"}) {
    std::string error;
    EXPECT_FALSE(Driver::findView(*tesvane::host::DriverCommandParser::parseTarget(missing), error))
        << missing;
    EXPECT_NE(error.find("on screen"), std::string::npos) << error;
  }
}

TEST_F(DriverTest, AScriptStopsAtItsFirstErrorWithTheLineNumber) {
  EXPECT_EQ(runScript("# comment\n\nwait 1\nscreen nothing\nwait 5\n", "first.tvs"), 1);
  EXPECT_EQ(err, (std::vector<std::string>{"first.tvs line 4: no view \"nothing\" on screen"}));
  EXPECT_DOUBLE_EQ(now(), 1);  // the line after the error never ran

  err.clear();
  // A non-number given to wait fails with the same file-and-line prefix and quotes what was
  // written.
  EXPECT_EQ(runScript("wait 1\nwait soon\n", "second.tvs"), 1);
  EXPECT_EQ(
      err,
      (std::vector<std::string>{"second.tvs line 2: wait needs a number of seconds >= 0, not \"soon\""}));
}

TEST_F(DriverTest, TheScreenIsTheKeyWindowsTree) {
  // With a target, screen dumps only that subtree: panel with save indented beneath it, each line
  // giving the class, #identifier, tag and frame in the parent's coordinates.
  ASSERT_TRUE(driver.executeLine("screen panel"));
  EXPECT_EQ(
      out, (std::vector<std::string>{"View #panel tag=2 (0,100,375,200)\n  View #save tag=3 (10,10,50,30)"}));
}

TEST_F(DriverTest, ExpectScreenComparesWithAFileNextToTheScript) {
  testing_support::TempHome folder;
  {
    // good.screen is the exact dump; bad.screen differs in a single identifier, so the comparison
    // must fail and point at that line.
    std::ofstream(folder.path() + "/good.screen") << uikit::dumpTree(window);
    std::string changed = uikit::dumpTree(window);
    changed.replace(changed.find("#save"), 5, "#keep");
    std::ofstream(folder.path() + "/bad.screen") << changed;
  }
  // Relative names given to expect-screen resolve against the base directory, as a script's would
  // against its own folder.
  driver.setBaseDirectory(folder.path());
  ASSERT_TRUE(driver.executeLine("expect-screen good.screen"));
  EXPECT_EQ(out.back(), "screen matches good.screen");
  ASSERT_FALSE(driver.executeLine("expect-screen bad.screen"));
  // The dump's fourth line is save's (window, root, panel, save), which is where the changed
  // identifier sits.
  EXPECT_NE(err.back().find("differs from " + folder.path() + "/bad.screen at line 4"), std::string::npos)
      << err.back();
  EXPECT_NE(err.back().find("expected:       View #keep"), std::string::npos) << err.back();
  ASSERT_FALSE(driver.executeLine("expect-screen missing.screen"));
  EXPECT_NE(err.back().find("cannot read the expected screen"), std::string::npos);
}

TEST_F(DriverTest, WaitMovesTheClockAndClockMovesOnlyTheWallClock) {
  // wait advances the virtual clock that now() reads, while clock +1d shifts only the wall clock
  // by 86400 seconds. After both commands, the wall clock is 2.5 + 86400 ahead and now() stays at
  // 2.5.
  double wall = foundation::RunLoop::wallClockNow();
  ASSERT_TRUE(driver.executeLine("wait 2.5"));
  EXPECT_DOUBLE_EQ(now(), 2.5);
  ASSERT_TRUE(driver.executeLine("clock +1d"));
  EXPECT_DOUBLE_EQ(now(), 2.5);
  EXPECT_DOUBLE_EQ(foundation::RunLoop::wallClockNow(), wall + 2.5 + 86400);
}

TEST_F(DriverTest, ThePromptGoesOnAfterErrorsUntilQuit) {
  // The prompt prints each error with an "error: " prefix, keeps reading, and stops at quit,
  // returning 0; wait 9 comes after quit and never runs, so now() is 1.
  EXPECT_EQ(runPrompt("tap nowhere\nbogus\nwait 1\nquit\nwait 9\n"), 0);
  EXPECT_EQ(err, (std::vector<std::string>{"error: no view \"nowhere\" on screen",
                                           "error: unknown command \"bogus\" (try: help)"}));
  EXPECT_DOUBLE_EQ(now(), 1);
  EXPECT_TRUE(driver.quitRequested());
}

// SIGTERM or SIGINT during a `wait`: the wait ends at that moment, the lines after it never run and the run
// ends as after `quit`, from a script as from the prompt.
TEST_F(DriverTest, AQuitSignalEndsTheWaitInProgress) {
  auto& loop = foundation::RunLoop::main();
  // Both modes run in one test, so the clock is made virtual again and the quit state cleared on
  // each round.
  for (bool prompt : {false, true}) {
    SCOPED_TRACE(prompt ? "the prompt" : "a script");
    loop.setVirtual(true);
    tesvane::host::QuitSignals::resetForTesting();
    out.clear();
    bool due = false;
    // Both callbacks are due at 2 seconds: the quit request interrupts wait 30 at that moment, and
    // due shows that the other callback due then still ran.
    loop.postAfter(2, [] { tesvane::host::QuitSignals::request(); });
    loop.postAfter(2, [&due] { due = true; });
    const std::string input = "wait 30\nscreen\nwait 30\n";
    // The run returns 0 as after quit; now() is 2 rather than 30 or 60, and screen never printed
    // anything.
    EXPECT_EQ(prompt ? runPrompt(input) : runScript(input, "quit.tvs"), 0);
    EXPECT_DOUBLE_EQ(now(), 2);
    EXPECT_TRUE(due);  // what was due at that moment still ran
    EXPECT_TRUE(out.empty()) << out.front();
    EXPECT_TRUE(err.empty()) << err.front();
  }
}

TEST_F(DriverTest, AnswerTapsTheFrontButtonOfThatTitle) {
  int behind = 0, front = 0;
  // A button titled OK that counts its touchUpInside presses in the counter it is given.
  auto makeButton = [](Rect frame, int& count) {
    auto b = std::make_shared<uikit::Button>(frame);
    b->setTitle("OK", uikit::ControlState::normal);
    b->addAction([&count](uikit::Control&) { ++count; }, uikit::ControlEvents::touchUpInside);
    return b;
  };
  other->addSubview(makeButton(Rect(0, 0, 100, 40), behind));
  auto popup = viewWith(Rect(0, 500, 375, 200), "popup");
  popup->addSubview(makeButton(Rect(0, 0, 100, 40), front));
  // popup is added to root after other, so it lies in front of it; answer must press the OK on
  // popup rather than the one found first under other.
  root->addSubview(popup);
  ASSERT_TRUE(driver.executeLine("answer OK")) << (err.empty() ? "" : err.back());
  EXPECT_EQ(front, 1);
  EXPECT_EQ(behind, 0);
  // Hiding the popup hides its button too, so the next answer falls to the OK behind it.
  popup->setHidden(true);
  ASSERT_TRUE(driver.executeLine("answer OK"));
  EXPECT_EQ(behind, 1);
  ASSERT_FALSE(driver.executeLine("answer Later"));
  EXPECT_EQ(err.back(), "error: no button \"Later\" on screen to answer with");
}

TEST_F(DriverTest, GesturesReachTheNamedView) {
  std::vector<std::string> seen;
  // The tap and long-press recognizers both sit on save; the long-press handler records only the
  // began state, so one press gives one entry.
  auto tapRecognizer = std::make_shared<uikit::TapGestureRecognizer>(
      std::weak_ptr<void>(), [&](uikit::GestureRecognizer&) { seen.push_back("tap"); });
  auto longPress = std::make_shared<uikit::LongPressGestureRecognizer>(
      std::weak_ptr<void>(), [&](uikit::GestureRecognizer& g) {
        if (g.state() == uikit::GestureRecognizerState::began) seen.push_back("long press");
      });
  save->addGestureRecognizer(tapRecognizer);
  save->addGestureRecognizer(longPress);
  auto slider = std::make_shared<uikit::Slider>(Rect(0, 0, 200, 30));
  slider->setAccessibilityIdentifier("blur");
  other->addSubview(slider);

  EXPECT_TRUE(driver.executeLine("tap save"));
  EXPECT_TRUE(driver.executeLine("long-press tag:2/3"));
  EXPECT_EQ(seen, (std::vector<std::string>{"tap", "long press"}));
  // For a slider, drag sets the value given on the line.
  EXPECT_TRUE(driver.executeLine("drag blur 0.25"));
  EXPECT_EQ(slider->value(), 0.25);

  struct Case {
    const char* line;
    const char* error;
  };
  // Each failure says why: the default device has no force touch, drag needs a slider or a picker,
  // a bare type needs a field being edited, and type on anything but a text field is refused.
  const Case failures[] = {
      {"force-press save", "error: this device has no force touch"},
      {"drag save 0.5", "error: View is neither a slider nor a picker"},
      {"type \"hello\"", "error: no text field is being edited (name one: type <view> <text>)"},
      {"type save hello", "error: View is not a text field"},
  };
  for (const auto& c : failures) {
    ASSERT_FALSE(driver.executeLine(c.line)) << c.line;
    EXPECT_EQ(err.back(), c.error) << c.line;
  }
  // A hidden view is refused before any touch. cover, added to the window after root, lies over
  // save, so the tap lands on cover and the driver reports that it missed.
  save->setHidden(true);
  ASSERT_FALSE(driver.executeLine("tap save"));
  EXPECT_EQ(err.back(), "error: the view \"save\" is not visible");
  save->setHidden(false);
  auto cover = viewWith(Rect(0, 0, 375, 812), "cover");
  window->addSubview(cover);
  ASSERT_FALSE(driver.executeLine("tap save"));
  EXPECT_EQ(err.back(), "error: the tap did not reach the view");
}

// Five rows; keeps what the user chose, as the settings' cache-limit picker does.
class Rows : public uikit::PickerViewDataSource, public uikit::PickerViewDelegate {
 public:
  // One component of five rows titled "row N"; each selection is appended to chosen, so the test
  // sees how many times the delegate heard a choice.
  long numberOfComponentsInPickerView(uikit::PickerView&) override { return 1; }
  long numberOfRowsInComponent(uikit::PickerView&, long) override { return 5; }
  std::optional<std::string> titleForRow(uikit::PickerView&, long row, long) override {
    return "row " + std::to_string(row);
  }
  void didSelectRow(uikit::PickerView&, long row, long) override { chosen.push_back(row); }
  std::vector<long> chosen;
};

// `drag` spins a picker to a row as a person would: the picker's delegate hears the choice.
TEST_F(DriverTest, DragSpinsAPickerToARow) {
  auto rows = std::make_shared<Rows>();
  auto picker = std::make_shared<uikit::PickerView>(Rect(0, 0, 375, 150));
  picker->setAccessibilityIdentifier("limit");
  picker->setDataSource(rows);
  picker->setDelegate(rows);
  other->addSubview(picker);
  // drag on a picker selects the whole-number row and tells the delegate once.
  ASSERT_TRUE(driver.executeLine("drag limit 3")) << (err.empty() ? "" : err.back());
  EXPECT_EQ(picker->selectedRowInComponent(0), 3);
  EXPECT_EQ(rows->chosen, (std::vector<long>{3}));
  struct Case {
    const char* line;
    const char* error;
  };
  // The rows run from 0 to 4: 5 is past the end and 1.5 is not a whole row, so both are refused
  // and nothing is selected.
  for (const auto& c : {Case{"drag limit 5", "error: the picker's rows are 0 to 4, not 5"},
                        Case{"drag limit 1.5", "error: the picker's rows are 0 to 4, not 1.5"}}) {
    ASSERT_FALSE(driver.executeLine(c.line)) << c.line;
    EXPECT_EQ(err.back(), c.error) << c.line;
  }
  // In a closed row (no height) a finger cannot reach it.
  other->setFrame(Rect(0, 400, 375, 0));
  // With other zero points high, nothing inside it can be hit, so drag fails and the delegate
  // hears nothing more.
  EXPECT_FALSE(driver.executeLine("drag limit 1"));
  EXPECT_EQ(err.back(), "error: the picker is covered or out of sight");
  EXPECT_EQ(rows->chosen, (std::vector<long>{3}));
}

// A view that keeps where, in its own coordinates, each touch began.
class TouchSpots : public View {
 public:
  using View::View;
  // Records where the first touch began, converted into this view's own coordinates.
  void touchesBegan(const uikit::Touches& touches, const uikit::Event&) override {
    spots.push_back(touches.front()->locationInView(self<View>()));
  }
  std::vector<uikit::Point> spots;
};

// A finger put on a point touches that point of whatever view the hit-test finds there, not that view's
// centre; where nothing takes touches, nothing is touched.
TEST_F(DriverTest, GesturesOnAPointLandOnThePoint) {
  // area spans y 500 to 800 in the window, so a window point (x, y) arrives as (x, y - 500).
  auto area = std::make_shared<TouchSpots>(Rect(0, 500, 375, 300));
  root->addSubview(area);
  for (const char* line :
       {"tap point:30,510", "double-tap point:300,790", "long-press point:5,600", "swipe up point:200,700"}) {
    ASSERT_TRUE(driver.executeLine(line)) << line << ": " << (err.empty() ? "" : err.back());
  }
  // Four commands give five spots: the tap at 30,510 gives (30,10), the double-tap gives two
  // touches at (300,290), the long-press gives (5,100) and the swipe up begins at (200,200).
  const std::vector<uikit::Point> expected{{30, 10}, {300, 290}, {300, 290}, {5, 100}, {200, 200}};
  EXPECT_EQ(area->spots, expected);
  // A view that takes no touches lets the finger through to what lies behind it.
  area->setUserInteractionEnabled(false);
  // With area ignoring touches, the tap passes through to root behind it, and area records nothing
  // new.
  EXPECT_TRUE(driver.executeLine("tap point:30,510"));
  EXPECT_EQ(area->spots.size(), expected.size());
}

// A swipe on a view a popup covers does not reach it, and says so as a tap does.
TEST_F(DriverTest, ASwipeOnACoveredViewIsRefused) {
  auto pages = std::make_shared<uikit::ScrollView>(Rect(0, 0, 375, 812));
  pages->setAccessibilityIdentifier("pages");
  // Four pages, each 375 points wide, with paging, so a swipe moves the offset by whole pages.
  pages->setContentSize(uikit::Size{375 * 4, 812});
  pages->setPagingEnabled(true);
  window->addSubview(pages);
  // The popup is added to the window after pages and covers it completely, so the swipe lands on
  // the popup and the offset stays at 0.
  window->addSubview(viewWith(Rect(0, 0, 375, 812), "popup"));
  ASSERT_FALSE(driver.executeLine("swipe left pages"));
  EXPECT_EQ(err.back(), "error: the swipe did not reach the view");
  EXPECT_DOUBLE_EQ(pages->contentOffset().x, 0);
}

// Each swipe returns with the content at rest on its new page, so the next command sees the settled screen.
TEST_F(DriverTest, ASwipePagesAndReturnsAtRest) {
  auto pages = std::make_shared<uikit::ScrollView>(Rect(0, 0, 375, 812));
  pages->setAccessibilityIdentifier("pages");
  pages->setContentSize(uikit::Size{375 * 4, 812});
  pages->setPagingEnabled(true);
  window->addSubview(pages);
  struct Step {
    const char* line;
    double offset;
  };
  // Each swipe left moves one page, 375 points, and a swipe right moves one back; the last swipe
  // names no view and still pages this scroll view to 750.
  for (const auto& step : {Step{"swipe left pages", 375}, Step{"swipe left pages", 750},
                           Step{"swipe right pages", 375}, Step{"swipe left", 750}}) {
    ASSERT_TRUE(driver.executeLine(step.line)) << step.line;
    EXPECT_DOUBLE_EQ(pages->contentOffset().x, step.offset) << step.line;
    // No deceleration remains after each swipe, so the offset checked is the final one.
    EXPECT_FALSE(pages->isDecelerating()) << step.line;
  }
}

TEST_F(DriverTest, TypeFillsTheNamedOrTheEditedField) {
  auto email = std::make_shared<uikit::TextField>(Rect(0, 50, 300, 30));
  email->setAccessibilityIdentifier("email");
  panel->addSubview(email);
  // type with a view first makes that field the first responder; type with text alone then appends
  // to the field being edited.
  ASSERT_TRUE(driver.executeLine("type email \"a@b.c\""));
  EXPECT_EQ(email->text(), "a@b.c");
  EXPECT_TRUE(email->isFirstResponder());
  ASSERT_TRUE(driver.executeLine("type \" and more\""));
  EXPECT_EQ(email->text(), "a@b.c and more");
}

// A tap focuses a field and brings the keyboard up (told to observers with its frame, shown on the screen);
// `type` then goes to that field; resigning puts the keyboard away.
TEST_F(DriverTest, ATapOnAFieldBringsTheKeyboardAndTypingGoesThere) {
  auto name = std::make_shared<uikit::TextField>(Rect(0, 50, 300, 30));
  name->setAccessibilityIdentifier("name");
  panel->addSubview(name);
  std::vector<std::string> notes;
  std::vector<Rect> frames;
  auto& center = foundation::NotificationCenter::defaultCenter();
  std::vector<foundation::ObserverToken> tokens;
  // Observers for the keyboard's show and hide notifications record each name and the frame taken
  // from its userInfo; the tokens are held until the test ends.
  for (const char* event : {uikit::Keyboard::willShowNotification, uikit::Keyboard::willHideNotification}) {
    tokens.push_back(center.addObserverForName(
        event, foundation::ObjectFilter::any(), foundation::NotificationCenter::Queue::Posting,
        [&](const foundation::Notification& note) {
          notes.push_back(note.name);
          frames.push_back(uikit::Keyboard::frameFromUserInfo(note.userInfo));
        }));
  }
  ASSERT_TRUE(driver.executeLine("tap name"));
  EXPECT_TRUE(name->isFirstResponder());
  ASSERT_TRUE(driver.executeLine("type Ann"));
  EXPECT_EQ(name->text(), "Ann");
  ASSERT_TRUE(driver.executeLine("screen"));
  // The keyboard is 336 points high at the bottom of the 812-point window, so its top is at 812 -
  // 336 = 476; it appears indented one level under the window.
  EXPECT_NE(out.back().find("\n  Keyboard (0,476,375,336)"), std::string::npos) << out.back();
  name->resignFirstResponder();
  out.clear();
  ASSERT_TRUE(driver.executeLine("screen"));
  EXPECT_EQ(out.back().find("Keyboard"), std::string::npos);
  EXPECT_EQ(notes, (std::vector<std::string>{uikit::Keyboard::willShowNotification,
                                             uikit::Keyboard::willHideNotification}));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], Rect(0, 476, 375, 336));
  // The hide notification's frame starts at y 812, just below the window.
  EXPECT_EQ(frames[1].origin.y, 812);
}

TEST_F(DriverTest, AnswerTapsAnActionOfTheAlertOnTop) {
  auto rootController = std::make_shared<uikit::ViewController>();
  window->setRootViewController(rootController);
  auto alert =
      uikit::AlertController::alertControllerWithTitle("Rate us", "", uikit::AlertControllerStyle::alert);
  std::vector<std::string> answers;
  for (const char* title : {"Later", "OK"}) {
    alert->addAction(uikit::AlertAction::actionWithTitle(
        title, uikit::AlertActionStyle::defaultStyle,
        [&answers, title](const uikit::AlertAction&) { answers.push_back(title); }));
  }
  rootController->presentViewController(alert, false);
  runFor(1);
  // A name the alert lacks fails and quotes the alert's title; OK runs only its own handler once
  // the clock has run.
  ASSERT_FALSE(driver.executeLine("answer Never"));
  EXPECT_EQ(err.back(), "error: the alert \"Rate us\" has no button \"Never\"");
  ASSERT_TRUE(driver.executeLine("answer OK"));
  runFor(1);
  EXPECT_EQ(answers, (std::vector<std::string>{"OK"}));
}

// A button the screen lists as disabled is named as such, on a popup as on an alert, and nothing is tapped.
TEST_F(DriverTest, AnswerSaysTheButtonItNamesIsDisabled) {
  int presses = 0;
  auto rootController = std::make_shared<uikit::ViewController>();
  struct Case {
    const char* name;
    std::function<void()> show;
  };
  // A disabled button on a plain view and a disabled alert action are refused in the same words,
  // and presses stays 0 even after the clock runs.
  const Case cases[] = {
      {"a popup's button",
       [&] {
         auto send = std::make_shared<uikit::Button>(Rect(0, 0, 100, 40));
         send->setTitle("Send", uikit::ControlState::normal);
         send->setEnabled(false);
         send->addAction([&presses](uikit::Control&) { ++presses; }, uikit::ControlEvents::touchUpInside);
         other->addSubview(send);
       }},
      {"an alert's action",
       [&] {
         window->setRootViewController(rootController);
         auto alert =
             uikit::AlertController::alertControllerWithTitle("Mail", "", uikit::AlertControllerStyle::alert);
         auto send =
             uikit::AlertAction::actionWithTitle("Send", uikit::AlertActionStyle::defaultStyle,
                                                 [&presses](const uikit::AlertAction&) { ++presses; });
         // enabled is cleared on this copy of the action before the copy is added to the alert.
         send.enabled = false;
         alert->addAction(send);
         rootController->presentViewController(alert, false);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.show();
    runFor(1);
    ASSERT_FALSE(driver.executeLine("answer Send"));
    EXPECT_EQ(err.back(), "error: button \"Send\" is disabled");
    runFor(1);
    EXPECT_EQ(presses, 0);
  }
}

// A system prompt is the top of the screen dump, with its buttons, and `answer` takes one of them.
TEST_F(DriverTest, SystemPromptsShowOnTopOfTheScreenAndTakeAnswers) {
  testing_support::TempHome home;
  tracking::TrackingManager::resetForTesting();
  onesignal::OneSignal::resetForTesting();
  std::optional<tracking::TrackingAuthorizationStatus> tracked;
  tracking::TrackingManager::requestTrackingAuthorization(
      [&](tracking::TrackingAuthorizationStatus s) { tracked = s; });
  runFor(0.1);
  ASSERT_TRUE(driver.executeLine("screen"));
  ASSERT_GE(out.size(), 2u);
  // The prompt is printed as its own line with its title and buttons, followed by the window's
  // tree as the last entry.
  EXPECT_EQ(out[out.size() - 2],
            "SystemPrompt \"Allow “Tesvane” to track your activity across other companies' apps and "
            "websites?\" buttons=[Ask App Not to Track|Allow]");
  EXPECT_EQ(out.back().substr(0, 6), "Window");
  // An unknown name names the prompt on top, so the user can see what to answer.
  ASSERT_FALSE(driver.executeLine("answer OK"));
  EXPECT_NE(
      err.back().find("no button \"OK\" on screen to answer with; on top: SystemPrompt \"Allow “Tesvane”"),
      std::string::npos)
      << err.back();
  ASSERT_TRUE(driver.executeLine("answer Allow"));
  runFor(0.1);
  EXPECT_EQ(tracked, tracking::TrackingAuthorizationStatus::Authorized);

  std::optional<bool> accepted;
  // The push prompt shows Don't Allow and Allow; answering Don't Allow hands false to the
  // callback, and afterwards the screen starts with the window again.
  onesignal::OneSignal::promptForPushNotificationsWithUserResponse([&](bool yes) { accepted = yes; });
  runFor(0.1);
  out.clear();
  ASSERT_TRUE(driver.executeLine("screen"));
  EXPECT_EQ(out.front(),
            "SystemPrompt \"“Tesvane” Would Like to Send You Notifications\" buttons=[Don't Allow|Allow]");
  ASSERT_TRUE(driver.executeLine("answer Don't Allow"));
  runFor(0.1);
  EXPECT_EQ(accepted, false);
  out.clear();
  ASSERT_TRUE(driver.executeLine("screen"));
  EXPECT_EQ(out.front().substr(0, 6), "Window");
  tracking::TrackingManager::resetForTesting();
  onesignal::OneSignal::resetForTesting();
}

TEST_F(DriverTest, AnswerServesThePhotosPromptAndPhotosListsTheLibrary) {
  testing_support::TempHome home;
  photos::PhotoLibrary::resetForTesting();
  std::optional<photos::AuthorizationStatus> answered;
  photos::PhotoLibrary::requestAuthorization([&](photos::AuthorizationStatus s) { answered = s; });
  // The photos prompt refuses a name it does not list, and "Select Photos..." grants limited
  // access.
  EXPECT_FALSE(driver.executeLine("answer Maybe"));
  EXPECT_TRUE(driver.executeLine("answer Select Photos..."));
  EXPECT_EQ(answered, photos::AuthorizationStatus::limited);

  photos::PhotoLibrary::setAuthorizationStatus(photos::AuthorizationStatus::authorized);
  // Creates an album holding one favourite 20x10 solid image; running the loop until idle applies
  // the change before the library is listed.
  photos::PhotoLibrary::sharedPhotoLibrary().performChanges([] {
    auto album = photos::AssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle("Tesvane");
    auto asset = photos::AssetChangeRequest::creationRequestForAssetFromImage(
        uikit::Image::solid({20, 10}, 1, 1, 1, 1));
    asset->setFavorite(true);
    album->addAssets({asset->placeholderForCreatedAsset()});
  });
  foundation::RunLoop::main().runUntilIdle();
  out.clear();
  ASSERT_TRUE(driver.executeLine("photos"));
  // Four lines: the access state, the album with its asset count, the indented photo with its size
  // and favourite mark, and the count of assets outside any album.
  ASSERT_EQ(out.size(), 4u);
  EXPECT_NE(out[0].find("(access authorized)"), std::string::npos);
  EXPECT_EQ(out[1].rfind("album \"Tesvane\" ", 0), 0u);
  EXPECT_NE(out[1].find(": 1 asset(s)"), std::string::npos);
  EXPECT_EQ(out[2].rfind("  photo ", 0), 0u);
  EXPECT_NE(out[2].find(" 20x10 favorite "), std::string::npos);
  EXPECT_EQ(out[3], "not in an album: 0 asset(s)");
  photos::PhotoLibrary::resetForTesting();
}

// A command that reaches nothing says so: an unoffered quick action, a gesture whose touch lands on no view.
TEST_F(DriverTest, CommandsThatReachNothingSaySo) {
  // Records each quick action the app receives and reports it handled only when its type is
  // favorites.
  struct Delegate : uikit::ApplicationDelegate {
    std::vector<std::string> actions;
    void performActionForShortcutItem(const uikit::ShortcutItem& item,
                                      std::function<void(bool)> completion) override {
      actions.push_back(item.type);
      completion(item.type == "favorites");
    }
  };
  auto delegate = std::make_shared<Delegate>();
  auto& app = uikit::Application::sharedApplication();
  app.setDelegate(delegate);
  struct Case {
    std::vector<uikit::ShortcutItem> offered;
    const char* line;
    bool ok;
    const char* said;
  };
  const uikit::ShortcutItem favorites{"favorites", "Favourites", "", "", foundation::Value()};
  const uikit::ShortcutItem random{"random", "Random", "", "", foundation::Value()};
  // With nothing offered the error says so; an unoffered name lists what is offered; random is
  // offered but not handled, which prints a note; favorites is handled and prints nothing. Only
  // offered actions reach the delegate, so it hears random and then favorites.
  const Case cases[] = {
      {{},
       "quick-action favorites",
       false,
       "error: the app offers no quick action \"favorites\" (it offers none)"},
      {{favorites, random},
       "quick-action search",
       false,
       "error: the app offers no quick action \"search\" (it offers: favorites, random)"},
      {{favorites, random}, "quick-action random", true, "the app did not handle the quick action random"},
      {{favorites}, "quick-action favorites", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    out.clear();
    err.clear();
    app.setShortcutItems(c.offered);
    EXPECT_EQ(driver.executeLine(c.line), c.ok);
    // Success is written to out and failure to err; the last line of whichever applies is
    // compared, with an empty string when nothing was written.
    const auto& said = c.ok ? out : err;
    EXPECT_EQ(said.empty() ? "" : said.back(), c.said);
  }
  EXPECT_EQ(delegate->actions, (std::vector<std::string>{"random", "favorites"}));
  app.setDelegate(nullptr);

  foundation::ConsoleCapture console;
  // With save and each of its ancestors ignoring touches, the swipe begins at save's centre in
  // window coordinates, 35,125 (10 + 25, 110 + 15), where no view takes touches.
  save->setUserInteractionEnabled(false);
  panel->setUserInteractionEnabled(false);
  root->setUserInteractionEnabled(false);
  window->setUserInteractionEnabled(false);
  EXPECT_FALSE(driver.executeLine("swipe left save"));
  EXPECT_EQ(err.back(), "error: the swipe did not reach the view");
  EXPECT_TRUE(console.contains("touch: no view takes touches at 35,125"))
      << testing::PrintToString(console.lines());
}

TEST_F(DriverTest, AdsScriptTheSimulatedNetworks) {
  auto& simulator = admob::AdSimulator::shared();
  // Clears any scripted outcomes, so each network starts from its default fill.
  simulator.reset();
  const struct {
    const char* line;
    bool ok;
    admob::AdOutcome::Kind adMob;
    admob::AdOutcome::Kind appLovin;
  } cases[] = {
      {"ads fill", true, admob::AdOutcome::Kind::fill, admob::AdOutcome::Kind::fill},
      {"ads no-fill applovin banner", true, admob::AdOutcome::Kind::fill, admob::AdOutcome::Kind::error},
      {"ads empty admob banner", true, admob::AdOutcome::Kind::empty, admob::AdOutcome::Kind::fill},
      {"ads maybe", false, admob::AdOutcome::Kind::fill, admob::AdOutcome::Kind::fill},
      {"ads fill admob", false, admob::AdOutcome::Kind::fill, admob::AdOutcome::Kind::fill},
      {"ads fill google banner", false, admob::AdOutcome::Kind::fill, admob::AdOutcome::Kind::fill},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // "ads fill" scripts both networks. A no-fill for applovin banner makes the next applovin
    // banner an error, and an empty admob banner makes the next admob banner empty. The three
    // failing lines, with an unknown outcome, a missing format or an unknown network, script
    // nothing, so both defaults fill.
    EXPECT_EQ(driver.executeLine(c.line), c.ok);
    // The scripted answer goes to one request; the default to every other.
    EXPECT_EQ(simulator.nextOutcome("admob", "banner", "u").kind, c.adMob);
    EXPECT_EQ(simulator.nextOutcome("applovin", "banner", "u").kind, c.appLovin);
  }
  simulator.reset();
}
