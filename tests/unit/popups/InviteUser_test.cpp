/*
 * Tests the invite-user form. First comes the static email rule; then a fixture with a fake server
 * and an invitation link in the bundle info. `openForm` switches the `isInviteUsers` config on and
 * shows the form over the home screen. `fill` sets the three fields. `takeAlert` reads and
 * dismisses whatever alert is up. `presented` finds what any shell screen presents. `posts` keeps
 * only the saves to the invited-users class. Each case submits, runs the clock, then checks the
 * alerts, the posts and whether the form is still on screen.
 */
#include <string>

#include "PopupsFixture.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/parse/Config.h"
#include "platform/parse/FakeServer.h"
#include "platform/parse/Parse.h"
#include "platform/uikit/AlertController.h"
#include "viewkit/InviteUserView.h"

namespace popups_test {

using foundation::Value;
using tesvane::InviteUserView;

TEST(InviteEmailTest, KeepsTheAddressRule) {
  struct Case {
    const char* text;
    bool valid;
  };
  // `someone@..com` passes: the domain part accepts consecutive dots. A digit in the last part, or
  // a non-ASCII letter, fails.
  const Case cases[] = {
      {"a.b.c@mail.io", true},      {"first+tag@sub.domain.info", true},
      {"A_1%x@x-y.COM", true},      {"someone@mail.museum", false},  // five letters after the last dot
      {"someone@mail.c", false},    {"someone@mail", false},
      {"@mail.com", false},         {"someone@.com", false},
      {"someone@..com", true},      {"a@b@c.com", false},
      {"some one@mail.com", false}, {"someone@mail.co1", false},
      {"sóme@mail.com", false},     {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(InviteUserView::isValidEmail(c.text), c.valid) << c.text;
  // A 300-character local part fails, so the rule limits length as well as shape.
  EXPECT_FALSE(InviteUserView::isValidEmail(std::string(300, 'a') + "@mail.com"));
}

class InviteUserTest : public PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    parse::Parse::initializeWithConfiguration("app-id", "client-key", "http://parse.test/parse/tesvane-new");
    server = parse::FakeServer::install();
    // The "Later" and OK paths open this link, so it must be set for `presented` to find a
    // browser.
    foundation::Bundle::main().setInfoValue(tesvane::kBetaInvitationLinkSetting,
                                            Value("https://beta.test/join"));
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, with the server uninstalled last before the base
    // teardown.
    foundation::Bundle::main().setInfoValue(tesvane::kBetaInvitationLinkSetting, std::nullopt);
    parse::Config::resetCurrentForTesting();
    server->uninstall();
    PopupsTest::TearDown();
  }

  std::shared_ptr<InviteUserView> form() {
    return std::dynamic_pointer_cast<InviteUserView>(popupOn(shell_->home));
  }
  std::shared_ptr<InviteUserView> openForm() {
    // Without a fetched config, or with the flag false, `showInviteUser` returns false.
    parse::Config::setCurrentForTesting({{"isInviteUsers", Value(true)}});
    EXPECT_TRUE(tesvane::showInviteUser(shell_->home, shell_->center));
    // Lets the presentation finish before `form` looks for the popup.
    runUntilIdle();
    return form();
  }
  void fill(const std::shared_ptr<InviteUserView>& f, const std::string& name, const std::string& surname,
            const std::string& email) {
    f->nameTextField()->setText(name);
    f->surnameTextField()->setText(surname);
    f->emailTextField()->setText(email);
  }
  // The message of the alert over the home screen, dismissing it; "" when none.
  std::string takeAlert() {
    // Gives "" when no alert is up, so a case expecting a message fails with an empty string.
    auto alert = std::dynamic_pointer_cast<uikit::AlertController>(presented());
    if (!alert) return "";
    std::string message = alert->message();
    // Dismissed through its presenter, so the next case starts with no alert up.
    alert->presentingViewController()->dismissViewControllerAnimated(false, nullptr);
    runUntilIdle();
    return message;
  }
  // Whatever the screen tree shows over itself.
  std::shared_ptr<uikit::ViewController> presented() {
    // Checked in the order deck, center, home; the first non-null presentation wins.
    for (const std::shared_ptr<uikit::ViewController>& screen :
         {std::shared_ptr<uikit::ViewController>(shell_->deck),
          std::shared_ptr<uikit::ViewController>(shell_->center),
          std::shared_ptr<uikit::ViewController>(shell_->home)}) {
      if (auto shown = screen->presentedViewController()) return shown;
    }
    return nullptr;
  }
  // Lookups are left out, so a run that only checked for duplicates gives an empty list.
  std::vector<parse::FakeServer::Call> posts() {
    std::vector<parse::FakeServer::Call> out;
    for (const auto& call : server->log()) {
      if (call.method == "POST" && call.path == "classes/TestUsersForOmbrel") out.push_back(call);
    }
    return out;
  }

  std::shared_ptr<parse::FakeServer> server;
};

TEST_F(InviteUserTest, ShownOnceAndOnlyWhenAllowed) {
  EXPECT_FALSE(tesvane::showInviteUser(shell_->home, shell_->center));  // no configuration fetched yet
  parse::Config::setCurrentForTesting({{"isInviteUsers", Value(false)}});
  EXPECT_FALSE(tesvane::showInviteUser(shell_->home, shell_->center));
  auto f = openForm();
  ASSERT_TRUE(f);
  // Set as soon as the form is shown, which is why the last call returns false.
  EXPECT_TRUE(foundation::UserDefaults::standard().boolForKey(InviteUserView::kInvitedKey));
  ASSERT_TRUE(answerPopup("Not now"));
  EXPECT_FALSE(form());
  EXPECT_FALSE(presented());  // No opens nothing
  EXPECT_FALSE(tesvane::showInviteUser(shell_->home, shell_->center));
}

TEST_F(InviteUserTest, LaterOpensTheInvitationAndTheAgreementIsLaidOut) {
  auto f = openForm();
  ASSERT_TRUE(f);
  f->layoutIfNeeded();
  ASSERT_TRUE(f->containerView());
  EXPECT_FALSE(f->containerView()->subviews().empty());
  ASSERT_TRUE(answerPopup("Later"));
  EXPECT_FALSE(form());
  EXPECT_TRUE(presented());
}

// The keyboard lifts the form while a field is edited; a touch beside the fields puts it away.
TEST_F(InviteUserTest, TheKeyboardMovesTheFormUpAndBack) {
  auto f = openForm();
  ASSERT_TRUE(f);
  auto offset = f->centerConstraint();
  ASSERT_TRUE(offset);
  // Zero at rest; -150 while a field is edited.
  EXPECT_EQ(offset->constant(), 0);
  ASSERT_TRUE(f->emailTextField()->becomeFirstResponder());
  runFor(0.3);
  EXPECT_EQ(offset->constant(), -150);
  EXPECT_FALSE(f->containerView()) << "the agreement is no longer rebuilt";
  EXPECT_TRUE(uikit::Keyboard::isVisible());
  // Moving to the next field keeps the form up.
  ASSERT_TRUE(f->nameTextField()->becomeFirstResponder());
  runFor(0.3);
  EXPECT_EQ(offset->constant(), -150);

  // An empty touch set is enough to end editing.
  f->touchesEnded({}, uikit::Event{});
  runFor(0.3);
  EXPECT_FALSE(f->nameTextField()->isFirstResponder());
  EXPECT_FALSE(uikit::Keyboard::isVisible());
  EXPECT_EQ(offset->constant(), 0);

  // A closed form hears the keyboard no more.
  ASSERT_TRUE(answerPopup("Not now"));
  auto field = std::make_shared<uikit::TextField>();
  shell_->home->view()->addSubview(field);
  field->becomeFirstResponder();
  runFor(0.3);
  // After the form has closed, another field's keyboard must not move the constraint.
  EXPECT_EQ(offset ? offset->constant() : 0, 0);
  field->resignFirstResponder();
}

TEST_F(InviteUserTest, BadInputIsReportedAndNothingIsSent) {
  struct Case {
    const char *name, *surname, *email, *alert;
  };
  // A surname of spaces counts as empty; empty fields are reported before a bad address.
  const Case cases[] = {
      {"Ann", "   ", "ann@mail.com", "Please, fill all fields"},
      {"", "Lee", "ann@mail.com", "Please, fill all fields"},
      {"Ann", "Lee", "ann@mail.museum", "Please, enter a valid email"},
  };
  auto f = openForm();
  ASSERT_TRUE(f);
  for (const auto& c : cases) {
    fill(f, c.name, c.surname, c.email);
    f->submitPress(nullptr);
    runUntilIdle();
    EXPECT_EQ(takeAlert(), c.alert) << c.email;
  }
  // No call at all, not even the duplicate lookup.
  EXPECT_TRUE(server->log().empty());
  EXPECT_TRUE(form());
}

TEST_F(InviteUserTest, ADuplicateAddressSavesNothing) {
  // The lookup answers one row with the same address, so the save is never posted.
  server->answerFind("TestUsersForOmbrel",
                     {Value(Value::Dictionary{{"objectId", "T1"}, {"email", "a@b.co"}})});
  auto f = openForm();
  ASSERT_TRUE(f);
  fill(f, "Ann", "Lee", "a@b.co");
  f->submitPress(nullptr);
  runFor(5);
  EXPECT_EQ(takeAlert(), "Sorry, this email already exists");
  EXPECT_TRUE(posts().empty());
  // Interaction comes back after the duplicate answer, so the user can correct the address.
  EXPECT_TRUE(f->isUserInteractionEnabled());
  EXPECT_TRUE(form());
}

TEST_F(InviteUserTest, ASignUpIsSavedWithoutSpacesAndClosesAsOk) {
  server->answerFind("TestUsersForOmbrel", {});
  // The save answers after 0.5 s, well inside the `runFor(5)` below.
  server->script("POST", "classes/TestUsersForOmbrel",
                 {parse::FakeServer::Answer{
                     Value(Value::Dictionary{{"objectId", "N1"}, {"createdAt", "2026-12-14T20:00:00.000Z"}}),
                     std::nullopt, 0.5}});
  auto f = openForm();
  ASSERT_TRUE(f);
  // Cleared after opening, so the true checked later must come from the successful save.
  foundation::UserDefaults::standard().setBool(false, InviteUserView::kInvitedKey);
  fill(f, "Mary Ann", "Lee", " a.b @mail.co ");
  f->submitPress(nullptr);
  // Disabled at once, while the lookup and the save are pending.
  EXPECT_FALSE(f->isUserInteractionEnabled());
  runFor(5);
  auto saved = posts();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].parameters.get("name"), Value("MaryAnn"));
  EXPECT_EQ(saved[0].parameters.get("surname"), Value("Lee"));
  EXPECT_EQ(saved[0].parameters.get("email"), Value("a.b@mail.co"));
  EXPECT_FALSE(form());  // closed with OK...
  EXPECT_TRUE(foundation::UserDefaults::standard().boolForKey(InviteUserView::kInvitedKey));
  auto browser = presented();  // ...so the invitation link opens
  ASSERT_TRUE(browser);
  EXPECT_FALSE(std::dynamic_pointer_cast<uikit::AlertController>(browser));
}

TEST_F(InviteUserTest, AFailedLookupStillSavesAndAFailedSaveKeepsTheForm) {
  // The lookup fails with code 100, yet the form still posts; the post is then refused with 141.
  server->failFind("TestUsersForOmbrel", foundation::Error{"parse", 100, "offline"});
  server->script("POST", "classes/TestUsersForOmbrel",
                 {parse::FakeServer::Answer{Value(), foundation::Error{"parse", 141, "refused"}, 0}});
  auto f = openForm();
  ASSERT_TRUE(f);
  fill(f, "Ann", "Lee", "ann@mail.com");
  f->submitPress(nullptr);
  runFor(5);
  EXPECT_EQ(posts().size(), 1u);
  EXPECT_TRUE(form());
  EXPECT_TRUE(f->isUserInteractionEnabled());
  // The entered address stays so the user can submit again.
  EXPECT_EQ(f->emailTextField()->text(), "ann@mail.com");
}

}  // namespace popups_test
