/*
 * Tests the consent popup shown over the home screen: its policy link, its light and dark looks,
 * the in-app opening of the link, and the values the first-run flow stores for each answer. Setup
 * puts the policy address in the bundle info. `show` asks the catalogue for the popup and returns
 * it. `linkOver` reads the link attribute at a phrase's first character.
 */
#include "PopupsFixture.h"
#include "ads/GDRPView.h"
#include "firstrun/FirstRunFlow.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/safari/SafariViewController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/DeviceProfile.h"

using namespace popups_test;

namespace {

// Stored under `PrivacyPolicyURL` by SetUp; the linked text and the browser's shown URLs are
// compared against it.
constexpr const char* kPrivacy = "https://tesvane.test/policy";

class ConsentPopupTest : public PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    foundation::Bundle::main().setInfoValue("PrivacyPolicyURL", foundation::Value(kPrivacy));
  }
  void useTheme(bool dark) {
    uikit::DeviceProfile profile;
    profile.darkStyle = dark;
    uikit::Device::currentDevice().applyProfile(profile);
    // The home view is laid out again and the clock advanced, so the popup shown next picks up the
    // new profile.
    shell_->home->view()->setNeedsLayout();
    runFor(1);
  }
  std::shared_ptr<tesvane::GDRPView> show() {
    catalogue_->createSplash("GDRP", shell_->home, nullptr);
    runFor(1);
    return std::dynamic_pointer_cast<tesvane::GDRPView>(popupOn(shell_->home));
  }
  // Gives nullopt when the phrase is absent, and otherwise only the link on its first character.
  static std::optional<std::string> linkOver(const uikit::AttributedString& text, const std::string& words) {
    const auto range = text.rangeOfString(words);
    if (range.location == uikit::TextRange::notFound) return std::nullopt;
    return text.attributesAtIndex(range.location).link;
  }
};

TEST_F(ConsentPopupTest, TheThemeChangesOnlyTheDarkLookAndTheLinkIsAlwaysAdded) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    useTheme(dark);
    auto popup = show();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->textView() && popup->view() && popup->bottomLabel() && popup->noButton());
    EXPECT_EQ(linkOver(popup->textView()->attributedText(), "Privacy Policy"), kPrivacy);
    // Control phrase: only the policy words may carry a link.
    EXPECT_FALSE(linkOver(popup->textView()->attributedText(), "Ads keep"));
    EXPECT_EQ(popup->textView()->textDelegate().get(), static_cast<uikit::TextViewDelegate*>(popup.get()));

    const auto title = popup->noButton()->attributedTitleForState(uikit::ControlState::normal);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->string(), "No, thanks");
    const auto look = title->attributesAtIndex(0);
    // White and underlined only in dark; in light the title must have neither.
    EXPECT_EQ(look.foregroundColor == uikit::Color::whiteColor(), dark);
    EXPECT_EQ(look.underlineStyle == uikit::UnderlineStyle::single, dark);
    EXPECT_EQ(popup->textView()->textColor() == uikit::Color::whiteColor(), dark);
    EXPECT_EQ(popup->view()->backgroundColor() == uikit::Color::clearColor(), dark);
    if (dark) {
      EXPECT_FALSE(popup->blur()->layer()->masksToBounds() || popup->layer()->masksToBounds());
    }

    // A larger font followed by a layout pass: the bottom label must take the text view's font
    // again.
    popup->textView()->setFont(uikit::Font::systemFontOfSize(19));
    popup->setNeedsLayout();
    popup->layoutIfNeeded();
    EXPECT_EQ(popup->bottomLabel()->font(), popup->textView()->font()) << "after each layout pass";
    // The answer closes the popup, so the next loop pass shows a fresh one.
    ASSERT_TRUE(answerPopup("No, thanks"));
  }
}

TEST_F(ConsentPopupTest, ThePrivacyLinkOpensInAppOverTheScreenAndThePopupStays) {
  auto popup = show();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->textView()->tapLink("Privacy Policy"));
  runFor(1);
  EXPECT_EQ(safari::SafariViewController::shownURLs(), std::vector<std::string>{kPrivacy});
  EXPECT_TRUE(uikit::Application::sharedApplication().openedURLs().empty()) << "the app is not left";
  EXPECT_EQ(popupOn(shell_->home), popup);

  // Out of any screen the tap does nothing.
  popup->removeFromSuperview();
  // Once detached, the delegate refuses the URL and presents nothing, so the count stays at 1.
  EXPECT_FALSE(popup->shouldInteractWithURL(*popup->textView(), kPrivacy, {}));
  runFor(1);
  EXPECT_EQ(safari::SafariViewController::shownURLs().size(), 1u);
}

TEST_F(ConsentPopupTest, WithoutThePolicyWordsOrAddressNothingIsLinked) {
  // Without the address, the text still gets the popup as its delegate but no link.
  foundation::Bundle::main().setInfoValue("PrivacyPolicyURL", std::nullopt);
  auto popup = show();
  ASSERT_TRUE(popup);
  EXPECT_FALSE(linkOver(popup->textView()->attributedText(), "Privacy Policy"));
  EXPECT_EQ(popup->textView()->textDelegate().get(), static_cast<uikit::TextViewDelegate*>(popup.get()));
}

TEST_F(ConsentPopupTest, TheAnswersAreStoredAsTheFirstRunFlowStoresThem) {
  const struct {
    const char* button;
    std::int64_t stored;
  } cases[] = {{"Yes, personalise", 1}, {"No, thanks", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Removed first, so a value left by the previous case cannot satisfy the check.
    foundation::UserDefaults::standard().removeObjectForKey("kConsentGDRP");
    tesvane::FirstRunFlow::Screen screen;
    screen.controller = shell_->home;
    auto flow = tesvane::FirstRunFlow::make(std::move(screen));
    flow->showConsent();
    runFor(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<tesvane::GDRPView>(popupOn(shell_->home)));
    ASSERT_TRUE(answerPopup(c.button));
    runFor(1);
    EXPECT_EQ(foundation::UserDefaults::standard().integerForKey("kConsentGDRP"), c.stored);
    EXPECT_FALSE(popupOn(shell_->home));
  }
}

}  // namespace
