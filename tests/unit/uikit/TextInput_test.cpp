/*
 * Exercises text input in the kit: editing text fields against the keyboard notifications, and
 * link taps in a text view that go through its delegate before the application opens anything. The
 * keyboard test puts two posting-queue observers on the default notification center. Each
 * will-show and will-hide becomes an entry in a string log, so the assertion checks both the order
 * and the count of notifications. The link test uses a delegate whose answer can be flipped
 * between taps, and compares the questions it was asked with the URLs the shared application
 * records as opened.
 */
#include <string>
#include <vector>

#include "UIKitFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextView.h"

using namespace uikit;

namespace {

// Adds nothing to the kit fixture; TEST_F uses it to get the reset application, device, logs and
// responder state that the fixture's SetUp gives each test.
class TextInputTest : public uikit_test::UIKitTest {};

TEST_F(TextInputTest, EditingShowsAndHidesTheKeyboardOnce) {
  auto root = std::make_shared<ViewController>();
  show(root);
  auto field = std::make_shared<TextField>(Rect(10, 100, 200, 30));
  auto other = std::make_shared<TextField>(Rect(10, 150, 200, 30));
  root->view()->addSubview(field);
  root->view()->addSubview(other);
  std::vector<std::string> seen;
  auto& center = foundation::NotificationCenter::defaultCenter();
  // Each will-show is logged with the keyboard frame and animation duration. On the default
  // 375×812 device the expected frame (0,476,375,336) sits flush with the bottom edge, since 476 +
  // 336 = 812.
  auto show = center.addObserverForName(
      Keyboard::willShowNotification, foundation::ObjectFilter::any(),
      foundation::NotificationCenter::Queue::Posting, [&](const foundation::Notification& n) {
        Rect f = Keyboard::frameFromUserInfo(n.userInfo);
        seen.push_back("show " + describe(f) + " " +
                       formatNumber(n.userInfo.get(Keyboard::durationKey).doubleValue()));
      });
  auto hide = center.addObserverForName(Keyboard::willHideNotification, foundation::ObjectFilter::any(),
                                        foundation::NotificationCenter::Queue::Posting,
                                        [&](const foundation::Notification&) { seen.push_back("hide"); });
  field->typeText("hello");
  other->typeText(" there");  // focus moves: the keyboard stays up, no hide
  // endEditing(true) makes the current responder, other, resign, which is what posts the single
  // will-hide.
  root->view()->endEditing(true);
  // One show per field that starts editing, but only one hide overall, and the typed text stays in
  // each field.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"show (0,476,375,336) 0.25", "show (0,476,375,336) 0.25", "hide"}));
  EXPECT_EQ(field->text(), "hello");
  EXPECT_EQ(other->text(), " there");
  EXPECT_FALSE(other->isFirstResponder());
}

// Delegate that logs each URL together with the linked text its range covers, and answers with
// allow, so a test can refuse a tap and then permit it.
class Links : public TextViewDelegate {
 public:
  bool allow = false;
  std::vector<std::string> asked;
  bool shouldInteractWithURL(TextView& tv, const std::string& url, TextRange range) override {
    asked.push_back(url + " [" + tv.attributedText().substring(range) + "]");
    return allow;
  }
};

TEST_F(TextInputTest, LinkTapsAskTheDelegateFirst) {
  auto tv = std::make_shared<TextView>(Rect(0, 0, 300, 200));
  AttributedString text("By continuing you accept the Terms of Use.");
  StringAttributes link;
  link.link = "https://example.com/terms";
  // The link attribute spans all of "Terms of Use", so tapping just "Terms" still resolves to that
  // whole range, as the recorded substring shows.
  text.addAttributes(link, text.rangeOfString("Terms of Use"));
  tv->setAttributedText(text);
  auto links = std::make_shared<Links>();
  tv->setDelegate(links);
  // tapLink returns true because the text lies inside a link, even though the delegate refuses;
  // with allow false nothing is opened.
  EXPECT_TRUE(tv->tapLink("Terms"));
  EXPECT_TRUE(Application::sharedApplication().openedURLs().empty());
  links->allow = true;
  EXPECT_TRUE(tv->tapLink("Terms of Use"));
  // Text outside the link's range returns false and never reaches the delegate, so asked ends with
  // two entries and only one URL is opened.
  EXPECT_FALSE(tv->tapLink("continuing"));
  EXPECT_EQ(links->asked, (std::vector<std::string>{"https://example.com/terms [Terms of Use]",
                                                    "https://example.com/terms [Terms of Use]"}));
  EXPECT_EQ(Application::sharedApplication().openedURLs(),
            std::vector<std::string>{"https://example.com/terms"});
}

}  // namespace
