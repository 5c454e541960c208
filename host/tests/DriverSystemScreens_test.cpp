// The system's own screens and prompts as a person meets them through the driver: each screen is left by
// its own buttons, a link in a text is followed where a finger lands on it, and a system prompt takes every
// touch until it is answered.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/SharingSingletone.h"
#include "host/Driver.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/messageui/MailComposeViewController.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/safari/SafariViewController.h"
#include "platform/social/ComposeViewController.h"
#include "platform/tracking/TrackingManager.h"
#include "platform/uikit/ActivityViewController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/AttributedString.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

using tesvane::host::Driver;
using uikit::Rect;

namespace {

class DriverSystemScreensTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    uikit::Application::sharedApplication().resetForTesting();
    uikit::Device::currentDevice().applyProfile(uikit::DeviceProfile{});
    tracking::TrackingManager::resetForTesting();
    photos::PhotoLibrary::resetForTesting();
    window = std::make_shared<uikit::Window>(Rect(0, 0, 375, 812));
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    tracking::TrackingManager::resetForTesting();
    photos::PhotoLibrary::resetForTesting();
    tesvane::SharingSingletone::sharedManager()->resetForTesting();
    uikit::Application::sharedApplication().resetForTesting();
    VirtualClockTest::TearDown();
  }
  bool run(const std::string& line) {
    const bool ok = driver.executeLine(line);
    runFor(1);
    return ok;
  }
  std::string screenDump() {
    out.clear();
    driver.executeLine("screen");
    std::string all;
    for (const auto& line : out) all += line + "\n";
    return all;
  }
  std::shared_ptr<uikit::ViewController> shown() const { return screen->presentedViewController(); }

  Driver driver{[this](const std::string& l) { out.push_back(l); },
                [this](const std::string& l) { err.push_back(l); }};
  std::vector<std::string> out, err;
  testing_support::TempHome home;
  std::shared_ptr<uikit::Window> window;
  std::shared_ptr<uikit::ViewController> screen = std::make_shared<uikit::ViewController>();
};

struct BrowserDelegate : safari::SafariViewControllerDelegate {
  int finished = 0;
  void safariViewControllerDidFinish(const std::shared_ptr<safari::SafariViewController>& browser) override {
    ++finished;
    EXPECT_FALSE(browser->presentingViewController()) << "the browser has left before the delegate hears";
  }
};

// Each system screen shows its controls in the screen dump and is left by them, the app hearing how it
// ended through its completion or delegate as on a device.
TEST_F(DriverSystemScreensTest, EachSystemScreenIsLeftByItsOwnButtons) {
  foundation::Bundle::main().setInfoValue("SupportEmail", foundation::Value("help@tesvane.test"));
  uikit::Application::sharedApplication().installApp("fb");
  auto browserDelegate = std::make_shared<BrowserDelegate>();
  std::vector<std::string> heard;
  auto sheet = [&heard] {
    auto s = std::make_shared<uikit::ActivityViewController>(std::vector<uikit::ActivityViewController::Item>{
        {uikit::ActivityViewController::Item::Kind::text, "Look"},
        {uikit::ActivityViewController::Item::Kind::url, "file:///caches/image.jpeg"}});
    s->setCompletionHandler(
        [&heard](std::optional<std::string> activity) { heard.push_back(activity.value_or("cancelled")); });
    return s;
  };
  auto composer = [&heard] {
    auto c =
        social::ComposeViewController::composeViewControllerForServiceType(social::ServiceType::facebook);
    c->setCompletionHandler([&heard](social::ComposeViewControllerResult result) {
      heard.push_back(result == social::ComposeViewControllerResult::done ? "posted" : "cancelled");
    });
    return c;
  };
  struct Case {
    const char* name;
    std::function<void()> open;
    std::vector<std::string> controls;  // as the screen dump shows them
    const char* answer;
    std::string heard;  // the last completion, or the console line
  };
  const Case cases[] = {
      {"browser",
       [&] {
         auto browser = safari::SafariViewController::create("https://legal.test/privacy");
         browser->setDelegate(browserDelegate);
         screen->presentViewController(browser, true);
       },
       {"Button #safariDone", "\"Done\""},
       "Done",
       ""},
      {"share sheet, an activity",
       [&] { screen->presentViewController(sheet(), true); },
       {"#activity.message", "#activity.mail", "#activity.copy", "#activity.saveImage", "#activityCancel"},
       "Copy",
       "com.apple.UIKit.activity.CopyToPasteboard"},
      {"share sheet, cancelled",
       [&] { screen->presentViewController(sheet(), true); },
       {"\"Cancel\""},
       "Cancel",
       "cancelled"},
      {"support mail, sent",
       [&] { tesvane::SharingSingletone::sharedManager()->shareMailFrom(screen, "ID:CU-1"); },
       {"#mailCancel", "#mailSend", "To: help@tesvane.test"},
       "Send",
       "mail: sent to help@tesvane.test"},
      {"support mail, cancelled",
       [&] { tesvane::SharingSingletone::sharedManager()->shareMailFrom(screen, "ID:CU-1"); },
       {"\"Cancel\"", "\"Send\""},
       "Cancel",
       "mail: cancelled"},
      {"post, sent",
       [&] { screen->presentViewController(composer(), true); },
       {"#composePost"},
       "Post",
       "posted"},
      {"post, cancelled",
       [&] { screen->presentViewController(composer(), true); },
       {"#composeCancel"},
       "Cancel",
       "cancelled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    foundation::ConsoleCapture console;
    c.open();
    runFor(1);
    ASSERT_TRUE(shown());
    const auto dump = screenDump();
    for (const auto& control : c.controls)
      EXPECT_NE(dump.find(control), std::string::npos) << control << "\n" << dump;
    ASSERT_TRUE(run(std::string("answer ") + c.answer)) << (err.empty() ? "" : err.back());
    EXPECT_FALSE(shown()) << "the screen is still up";
    if (!c.heard.empty() && c.heard.rfind("mail: ", 0) == 0) {
      EXPECT_TRUE(console.contains(c.heard)) << testing::PrintToString(console.lines());
    } else if (!c.heard.empty()) {
      ASSERT_FALSE(heard.empty());
      EXPECT_EQ(heard.back(), c.heard);
    }
  }
  EXPECT_EQ(browserDelegate->finished, 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"com.apple.UIKit.activity.CopyToPasteboard", "cancelled",
                                             "posted", "cancelled"}));
}

// As on a device, a mail without a recipient cannot be sent: its Send is there but off; Cancel leaves.
TEST_F(DriverSystemScreensTest, AMailWithoutRecipientCannotBeSent) {
  auto mail = std::make_shared<messageui::MailComposeViewController>();
  mail->setSubject("Tesvane");
  screen->presentViewController(mail, true);
  runFor(1);
  ASSERT_FALSE(run("answer Send"));
  EXPECT_EQ(err.back(), "error: button \"Send\" is disabled");
  EXPECT_TRUE(shown());
  ASSERT_TRUE(run("answer Cancel"));
  EXPECT_FALSE(shown());
}

struct LinkDelegate : uikit::TextViewDelegate {
  std::vector<std::string> urls;
  bool shouldInteractWithURL(uikit::TextView&, const std::string& url, uikit::TextRange) override {
    urls.push_back(url);
    return false;
  }
};

// A finger on a link's words follows it, wherever the text wraps; on other words, or on an editable text,
// nothing is followed. The driver finds a link by its words too.
TEST_F(DriverSystemScreensTest, ATapOnTheWordsOfALinkFollowsIt) {
  // Font 10: 5 pt a character, 12 pt a line; 90 pt of text a line (100 less 5 pt each side): 18 characters.
  // Lines: "Read how we use it" / "in our Privacy" / "Policy." at y 8, 20 and 32 below the view's top (400).
  auto text = std::make_shared<uikit::TextView>(Rect(0, 400, 100, 60));
  text->setEditable(false);
  text->setFont(uikit::Font::systemFontOfSize(10));
  uikit::AttributedString words("Read how we use it in our Privacy Policy.");
  uikit::StringAttributes link;
  link.link = "https://legal.test/policy";
  words.addAttributes(link, words.rangeOfString("Privacy Policy"));
  text->setAttributedText(words);
  auto delegate = std::make_shared<LinkDelegate>();
  text->setDelegate(delegate);
  screen->view()->addSubview(text);
  struct Case {
    const char* line;
    bool follows;
  };
  const Case cases[] = {
      {"tap point:42,426", true},        // "P" of "Privacy", second line
      {"tap point:7,438", true},         // "P" of "Policy.", third line
      {"tap point:7,426", false},        // "i" of "in"
      {"tap point:42,414", false},       // "w" of "we", first line
      {"tap point:80,438", false},       // past the end of the last line
      {"tap \"Privacy Policy\"", true},  // by its words
      {"tap Policy", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    delegate->urls.clear();
    ASSERT_TRUE(run(c.line)) << (err.empty() ? "" : err.back());
    EXPECT_EQ(delegate->urls,
              c.follows ? std::vector<std::string>{"https://legal.test/policy"} : std::vector<std::string>{});
  }
  // The popup's link leaves the text to the delegate: the application opens nothing itself.
  EXPECT_TRUE(uikit::Application::sharedApplication().openedURLs().empty());
  // A text taller than its view shows its link once scrolled to it, as a person does before tapping.
  text->setFrame(Rect(0, 400, 100, 26));
  text->layoutIfNeeded();
  delegate->urls.clear();
  ASSERT_TRUE(run("tap \"Privacy Policy\""));
  EXPECT_EQ(delegate->urls, std::vector<std::string>{"https://legal.test/policy"});
  EXPECT_GT(text->contentOffset().y, 0);
  text->setFrame(Rect(0, 400, 100, 60));
  text->setContentOffset({0, 0});
  text->setEditable(true);
  delegate->urls.clear();
  ASSERT_TRUE(run("tap point:42,426"));
  EXPECT_TRUE(delegate->urls.empty()) << "an editable text takes the tap as a place to write";
  ASSERT_FALSE(run("tap Nowhere"));
  EXPECT_EQ(err.back(), "error: no view \"Nowhere\" on screen");
}

// A system prompt takes every touch until it is answered, as on a device: taps, swipes, presses and the
// app's buttons are refused with a line that says so, and only the prompt on top takes an answer.
TEST_F(DriverSystemScreensTest, ASystemPromptTakesEveryTouchUntilAnswered) {
  int taps = 0, presses = 0;
  auto target = std::make_shared<uikit::View>(Rect(0, 100, 375, 200));
  target->setAccessibilityIdentifier("page");
  target->addGestureRecognizer(std::make_shared<uikit::TapGestureRecognizer>(
      std::weak_ptr<void>(), [&](uikit::GestureRecognizer&) { ++taps; }));
  auto allow = std::make_shared<uikit::Button>(Rect(0, 400, 100, 40));
  allow->setTitle("Allow", uikit::ControlState::normal);
  allow->addAction([&](uikit::Control&) { ++presses; }, uikit::ControlEvents::touchUpInside);
  screen->view()->addSubview(target);
  screen->view()->addSubview(allow);

  std::optional<photos::AuthorizationStatus> photosAnswer;
  std::optional<tracking::TrackingAuthorizationStatus> trackingAnswer;
  tracking::TrackingManager::requestTrackingAuthorization(
      [&](tracking::TrackingAuthorizationStatus s) { trackingAnswer = s; });
  photos::PhotoLibrary::requestAuthorization([&](photos::AuthorizationStatus s) { photosAnswer = s; });
  runFor(0.1);
  foundation::ConsoleCapture console;
  for (const char* line : {"tap page", "double-tap page", "long-press page", "swipe left page",
                           "tap point:50,420", "answer Maybe"}) {
    SCOPED_TRACE(line);
    ASSERT_FALSE(run(line));
    EXPECT_NE(err.back().find("answer"), std::string::npos) << err.back();
  }
  EXPECT_TRUE(
      console.contains("touch: a system prompt is on top and takes every touch until answered: "
                       "SystemPrompt \"“Tesvane” Would Like to Access Your Photos\""))
      << testing::PrintToString(console.lines());
  // A name the prompt does not list is refused, with the buttons it has.
  ASSERT_FALSE(run("answer OK"));
  EXPECT_NE(err.back().find("buttons=[Select Photos...|Allow Access to All Photos|Don't Allow]"),
            std::string::npos)
      << err.back();
  // "Allow" is the tracking prompt's, under the Photos prompt: neither it nor the app's button takes it.
  EXPECT_FALSE(run("answer Allow"));
  EXPECT_EQ(taps + presses, 0);
  EXPECT_FALSE(photosAnswer);
  EXPECT_FALSE(trackingAnswer);
  ASSERT_TRUE(run("answer Allow Access to All Photos"));
  EXPECT_EQ(photosAnswer, photos::AuthorizationStatus::authorized);
  EXPECT_FALSE(run("tap page")) << "the tracking prompt is still up";
  ASSERT_TRUE(run("answer Ask App Not to Track"));
  EXPECT_EQ(trackingAnswer, tracking::TrackingAuthorizationStatus::Denied);
  ASSERT_TRUE(run("tap page"));
  ASSERT_TRUE(run("answer Allow"));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(presses, 1);
}

}  // namespace
