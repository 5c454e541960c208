/*
 * Tests for the catalogue's store-facing services, run through the popups fixture. Each test
 * queues a canned store look-up answer, shows a prompt and taps popup buttons by title. It then
 * checks what the fakes recorded: Safari URLs shown, requested mails, store requests, the
 * product-sheet log and user-default flags. Each step that starts asynchronous work is followed by
 * runFor(1), so that work finishes before the assertions run. A second fixture overrides the
 * blocking host look-up to record which queue it ran on.
 */
#include "PopupsFixture.h"
#include "catalogue/SharingSingletone.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/parse/Config.h"
#include "platform/safari/SafariViewController.h"
#include "platform/storekit/StoreProductViewController.h"
#include "platform/uikit/ActivityOverlay.h"
#include "platform/uikit/ImageView.h"
#include "viewkit/UIViewController+BgAnimation.h"

using namespace popups_test;

namespace {

class StoreServicesTest : public PopupsTest {
 protected:
  // Reads the acceptance flag stored under the 1.0 key. Tests that accept the prompt expect it
  // set, and the others expect it unset.
  bool acceptedThisVersion() const {
    return foundation::UserDefaults::standard().boolForKey("kShowRateItOnThisVersion_1.0");
  }
  // Counts the requests logged by the fixture's transport, so a test can show that no network call
  // was made.
  std::size_t storeRequests() const { return transport_->log().size(); }
};

TEST_F(StoreServicesTest, AcceptedRatingOpensTheReviewPageOfTheStoreId) {
  // The answered id 987 is what ends up in the review URL asserted below.
  answerStoreLookup(storeAnswer("1.0", 987));
  catalogue_->showRateIt(shell_->home);
  // Lets the prompt appear before answerPopup looks for its button.
  runFor(1);
  ASSERT_TRUE(answerPopup("Rate it"));
  runFor(1);
  EXPECT_TRUE(acceptedThisVersion());
  EXPECT_EQ(safari::SafariViewController::shownURLs(),
            std::vector<std::string>{"https://apps.apple.com/us/app/appName/id987?mt=8&action=write-review"});
  // Accepting also sets the flag that skips the next interstitial close.
  EXPECT_TRUE(catalogue_->disableNextInterstitialClose());
}

TEST_F(StoreServicesTest, AFailedStoreLookupOpensAndRecordsNothing) {
  // Four failing answers: an empty body, zero results, text that is not JSON, and a result whose
  // id is 0. State is not reset between rounds, so a leak in an earlier round also fails the later
  // checks.
  for (const std::string& answer : {std::string(), std::string(R"({"resultCount":0,"results":[]})"),
                                    std::string("not json"), storeAnswer("1.0", 0)}) {
    answerStoreLookup(answer);
    catalogue_->showRateIt(shell_->home);
    runFor(1);
    // Streaming the answer labels which input failed.
    ASSERT_TRUE(answerPopup("Rate it")) << answer;
    runFor(1);
    EXPECT_FALSE(acceptedThisVersion()) << answer;
    EXPECT_TRUE(safari::SafariViewController::shownURLs().empty()) << answer;
    EXPECT_FALSE(catalogue_->disableNextInterstitialClose()) << answer;
  }
}

TEST_F(StoreServicesTest, NotReallyAsksForFeedbackAndOnlyItsOkOpensTheMail) {
  // Holds a reference to the live list, so its size can be compared before and after each round.
  auto& mails = tesvane::SharingSingletone::sharedManager()->requestedMails();
  const auto before = mails.size();
  catalogue_->showRateIt(shell_->home);
  runFor(1);
  ASSERT_TRUE(answerPopup("Not really"));
  runFor(1);
  ASSERT_TRUE(popupOn(shell_->home));
  // "Not really" leads to a second popup with the identifier popupRate2.
  EXPECT_EQ(popupOn(shell_->home)->accessibilityIdentifier(), "popupRate2");
  ASSERT_TRUE(answerPopup("No, thanks"));
  EXPECT_EQ(mails.size(), before);

  catalogue_->showRateIt(shell_->home);
  runFor(1);
  ASSERT_TRUE(answerPopup("Not really"));
  runFor(1);
  ASSERT_TRUE(answerPopup("Write to us"));
  ASSERT_EQ(mails.size(), before + 1);
  // The requested mail carries the identifier "ID:RI-2".
  EXPECT_EQ(mails.back(), "ID:RI-2");

  // "Not now" ends the prompt.
  catalogue_->showRateIt(shell_->home);
  runFor(1);
  ASSERT_TRUE(answerPopup("Not now"));
  runFor(1);
  EXPECT_FALSE(popupOn(shell_->home));
  // None of the three negative rounds contacts the store or sets the accepted flag.
  EXPECT_EQ(storeRequests(), 0u);
  EXPECT_FALSE(acceptedThisVersion());
}

TEST_F(StoreServicesTest, NewerVersionCheckComparesPartByPartOffTheMainThread) {
  // Switched off: no network access at all.
  EXPECT_FALSE(catalogue_->needsUpdate());
  runFor(1);
  EXPECT_EQ(storeRequests(), 0u);

  // Parts compare as numbers, so "2.10" is newer than "2.9" because 10 > 9. A missing trailing
  // part counts as zero, so "2.9" equals "2.9.0".
  EXPECT_EQ(tesvane::DataParseSingleton::compareVersions("2.10", "2.9"), 1);
  EXPECT_EQ(tesvane::DataParseSingleton::compareVersions("2.9", "2.9.0"), 0);
  EXPECT_EQ(tesvane::DataParseSingleton::compareVersions("2.8", "2.9"), -1);

  // Enabling showNewVersionWindow with a bundle version of 2.9 against a store answer of 2.10
  // makes an update due.
  parse::Config::setCurrentForTesting({{"showNewVersionWindow", true}});
  foundation::Bundle::main().setInfoValue("CFBundleShortVersionString", foundation::Value("2.9"));
  answerStoreLookup(storeAnswer("2.10", 5));
  // The first call answers from what is known and asks the store; the answer is kept for the run.
  EXPECT_FALSE(catalogue_->needsUpdate());
  runFor(1);
  EXPECT_TRUE(catalogue_->needsUpdate());
  std::optional<bool> told;
  // The callback form is answered from the kept result. The request count of 1 shows it did not
  // ask the store again.
  catalogue_->needsUpdate([&](bool newer) { told = newer; });
  runFor(1);
  EXPECT_EQ(told, true);
  EXPECT_EQ(storeRequests(), 1u);
}

TEST_F(StoreServicesTest, LegalPagesUseTheRemoteLinkOrTheBuiltInOne) {
  foundation::Bundle::main().setInfoValue("TermsOfUseURL", foundation::Value("https://tesvane.test/terms"));
  foundation::Bundle::main().setInfoValue("PrivacyPolicyURL",
                                          foundation::Value("https://tesvane.test/privacy"));
  catalogue_->openEULA(shell_->home);
  runFor(1);
  // Each page is dismissed before the next one opens, so the shown-URL list grows by exactly one
  // per open.
  window_->topPresentedViewController()->dismissViewControllerAnimated(false);
  runFor(1);
  // The remote terms_of_use_link overrides the bundle's TermsOfUseURL. Privacy has no remote
  // value, so it keeps the bundle link.
  setRemote({{"terms_of_use_link", "https://remote.test/terms"}});
  catalogue_->openEULA(shell_->home);
  runFor(1);
  window_->topPresentedViewController()->dismissViewControllerAnimated(false);
  runFor(1);
  catalogue_->openPrivacy(shell_->home);
  runFor(1);
  window_->topPresentedViewController()->dismissViewControllerAnimated(false);
  runFor(1);
  // An address the device cannot open shows nothing.
  catalogue_->openURL("mailto:someone", shell_->home);
  runFor(1);
  EXPECT_EQ(safari::SafariViewController::shownURLs(),
            (std::vector<std::string>{"https://tesvane.test/terms", "https://remote.test/terms",
                                      "https://tesvane.test/privacy"}));
}

TEST_F(StoreServicesTest, TheProductSheetShowsOnlyWhenItsProductLoaded) {
  // Loading item 13 is scripted to fail, so no sheet is presented and the deck stays on top.
  storekit::StoreProductViewController::scriptFailure(13);
  catalogue_->openStoreProductViewControllerWithITunesItemIdentifier(13, shell_->home);
  runFor(1);
  EXPECT_EQ(window_->topPresentedViewController(), shell_->deck);
  catalogue_->openStoreProductViewControllerWithITunesItemIdentifier(42, shell_->home);
  runFor(1);
  auto sheet =
      std::dynamic_pointer_cast<storekit::StoreProductViewController>(window_->topPresentedViewController());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->itemIdentifier(), 42);
  // Done dismisses the sheet, which leaves the deck on top again.
  sheet->tapDone();
  runFor(1);
  EXPECT_EQ(window_->topPresentedViewController(), shell_->deck);
  EXPECT_EQ(storekit::StoreProductViewController::log(),
            (std::vector<std::string>{"load failed 13", "load 42", "shown 42"}));
}

TEST_F(StoreServicesTest, TheStartScreenEndsOnlyOnTheWallpaperScreen) {
  // While another controller is pushed over home, the call keeps the background opaque and the
  // overlay animating. Once home is back on top, the background goes to alpha 0 and the overlay
  // stops.
  auto background = std::make_shared<uikit::ImageView>();
  shell_->home->setBackgroundImageView(background);
  auto other = std::make_shared<uikit::ViewController>();
  shell_->center->pushViewController(other, false);
  runFor(1);
  tesvane::startBgAnimation(shell_->home);
  catalogue_->opaqueBackgroundImageView();
  runFor(1);
  EXPECT_EQ(background->alpha(), 1);
  EXPECT_TRUE(uikit::ActivityOverlay::shared().isAnimating());

  shell_->center->popViewControllerAnimated(false);
  runFor(1);
  catalogue_->opaqueBackgroundImageView();
  runFor(1);
  EXPECT_EQ(background->alpha(), 0);
  EXPECT_FALSE(uikit::ActivityOverlay::shared().isAnimating());
}

TEST_F(StoreServicesTest, TheBusyOverlayBlocksTouchesAtAnyOpacity) {
  tesvane::startBgAnimation(shell_->home);
  auto overlay = uikit::ActivityOverlay::shared().view();
  ASSERT_TRUE(overlay);
  // The default overlay is black at 0.8 alpha. The alpha variant with 0 is fully clear, yet
  // hitTest still returns the overlay, so touches stay blocked.
  EXPECT_EQ(overlay->backgroundColor(), uikit::Color(0, 0, 0, 0.8));
  tesvane::startBgAnimationWithAlpha(shell_->home, 0);
  overlay = uikit::ActivityOverlay::shared().view();
  EXPECT_EQ(overlay->backgroundColor(), uikit::Color(0, 0, 0, 0));
  EXPECT_EQ(window_->hitTest({100, 100}), overlay);
  tesvane::removeBgAnimation(shell_->home);
  runFor(1);
  EXPECT_FALSE(uikit::ActivityOverlay::shared().isAnimating());
  // Nothing on screen: removing again changes nothing.
  tesvane::removeBgAnimation(shell_->home);
  runFor(1);
  EXPECT_FALSE(uikit::ActivityOverlay::shared().view());
}

}  // namespace

namespace {

// Records on which queue the look-up ran.
class LookupRecorder : public tesvane::DataParseSingleton {
 public:
  using tesvane::DataParseSingleton::isNetworkAvailable;
  // Overrides the blocking check to record the current queue's label and report no network, so no
  // real host look-up happens. The using declaration keeps the callback overload visible, which
  // the override would otherwise hide.
  bool isNetworkAvailable() override {
    lookupQueue = foundation::DispatchQueue::currentLabel();
    return false;
  }
  std::string lookupQueue;
};

class NetworkCheckTest : public PopupsTest {};

TEST_F(NetworkCheckTest, TheHostLookUpRunsOffTheMainQueueAndAnswersOnIt) {
  auto recorder = std::make_shared<LookupRecorder>();
  std::string answeredOn;
  std::optional<bool> answer;
  recorder->isNetworkAvailable([&](bool found) {
    answer = found;
    answeredOn = foundation::DispatchQueue::currentLabel();
  });
  // The answer is still empty right after the call, which shows the result is delivered later
  // through the queue.
  EXPECT_FALSE(answer) << "never answered inline";
  runUntilIdle();
  EXPECT_EQ(answer, false);
  // The look-up ran on a labelled queue other than main, while the callback ran on main.
  EXPECT_NE(recorder->lookupQueue, "main");
  EXPECT_FALSE(recorder->lookupQueue.empty());
  EXPECT_EQ(answeredOn, "main");
}

}  // namespace
