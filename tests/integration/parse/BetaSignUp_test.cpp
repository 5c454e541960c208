/*
 * Fills in the beta invite form, submits it against the Parse server, and counts stored rows by
 * email address. SetUp installs a fresh catalogue singleton and registers the form's interface
 * file. submit builds the form from its nib name, records what its ending block reports, and waits
 * until it either reports or re-enables interaction. The test expects result 1 and one row for a
 * new address, then no result and still one row for a second sign-up with the same address.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "ParseServer.h"
#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "viewkit/InviteUserView.h"

namespace testing_support {
namespace {

using foundation::Value;

class BetaSignUpTest : public ParseServerTest {
 protected:
  void SetUp() override {
    ParseServerTest::SetUp();
    catalogue_ = std::make_shared<tesvane::DataParseSingleton>();
    tesvane::DataParseSingleton::setSharedManagerForTesting(catalogue_);
    tesvane::registerInviteUserInterfaceFile();
  }
  void TearDown() override {
    tesvane::DataParseSingleton::setSharedManagerForTesting(nullptr);
    ParseServerTest::TearDown();
  }

  // A form filled in and submitted; the result its ending block reported (none while it stays open).
  std::optional<std::int64_t> submit(const std::string& email) {
    auto form = std::dynamic_pointer_cast<tesvane::InviteUserView>(tesvane::SplashWindow::initWithFrame(
        uikit::Rect{{0, 0}, {320, 568}}, tesvane::InviteUserView::kNibName));
    EXPECT_TRUE(form);
    if (!form) return std::nullopt;
    std::optional<std::int64_t> result;
    form->setEndingBlock([&result](std::int64_t r, const std::shared_ptr<void>&) { result = r; });
    form->nameTextField()->setText("Ann Marie");
    form->surnameTextField()->setText("Lee");
    form->emailTextField()->setText(email);
    form->submitPress(nullptr);
    // Interaction coming back without a result means the submission was refused and the form
    // stayed open, so nullopt is returned.
    waitUntil([&] { return result.has_value() || form->isUserInteractionEnabled(); });
    return result;
  }

  std::size_t rowsFor(const std::string& email) {
    // The where clause is the JSON {"email": address}, percent-encoded as a query value.
    const std::string where = Value(Value::Dictionary{{"email", Value(email)}}).toJson();
    auto rows =
        server_.admin("GET", "classes/TestUsersForOmbrel?where=" +
                                 foundation::percentEncode(where, foundation::UrlAllowed::QueryValue));
    // The count is 0 when the request fails or the answer has no results array.
    return rows && rows->get("results").isArray() ? rows->get("results").array().size() : 0;
  }

  std::shared_ptr<tesvane::DataParseSingleton> catalogue_;
};

TEST_F(BetaSignUpTest, ASignUpIsStoredOncePerAddress) {
  ASSERT_TRUE(server_.available());
  const std::string email =
      "beta" + std::to_string(std::chrono::system_clock::now().time_since_epoch().count()) + "@mail.test";
  EXPECT_EQ(submit(email), std::optional<std::int64_t>(1));
  EXPECT_TRUE(foundation::UserDefaults::standard().boolForKey(tesvane::InviteUserView::kInvitedKey));
  ASSERT_EQ(rowsFor(email), 1u);

  // Another installation with the same address: refused, nothing more stored, the form stays open.
  EXPECT_EQ(submit(email), std::nullopt);
  EXPECT_EQ(rowsFor(email), 1u);
}

}  // namespace
}  // namespace testing_support
