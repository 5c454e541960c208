/*
 * Tests the first-run flow that settles ad consent and then decides between the tutorial,
 * onboarding and the end of the start screen. The fixture hands FirstRunFlow a Screen whose
 * callbacks count tutorials, onboardings and banners, record Unity consent and keep onboarding's
 * finish callback. Each check() runs checkConset and lets queued work settle. The consent answer
 * is stored in "kConsentGDRP", and a popup named "GDRP" asks for it inside the region.
 */
#include "firstrun/FirstRunFlow.h"

#include "StartupFixture.h"
#include "catalogue/ResourcePreloader.h"
#include "platform/consent/ConsentInformation.h"
#include "platform/firebase/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/ActivityOverlay.h"
#include "platform/uikit/ViewController.h"

namespace startup_test {
namespace {

using consent::ConsentInformation;
using consent::ConsentRegion;
using consent::ConsentStatus;
using tesvane::FirstRunFlow;

class FirstRunFlowTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    controller_ = screen_;
    FirstRunFlow::Screen screen;
    screen.controller = controller_;
    // Alpha 1 means the start image is fully visible, which the test at 447 relies on.
    screen.startImageAlpha = [this] { return startImageAlpha_; };
    screen.showTutorial = [this] { ++tutorials_; };
    // finish_ keeps the callback so a test can end the onboarding itself.
    screen.presentOnboarding = [this](std::function<void()> finish) {
      ++onboardings_;
      finish_ = std::move(finish);
    };
    screen.showBottomBanner = [this] { ++banners_; };
    screen.setUnityConsent = [this](bool consent) { unityConsent_.push_back(consent); };
    flow_ = FirstRunFlow::make(std::move(screen));
    // A run count of 1 marks the first launch; the test at 444 sets 2 to get the second-launch
    // path.
    defaults().setInteger(1, "kAppRunCount");
  }
  void TearDown() override {
    flow_.reset();
    // "StoreV2IsActive" is set by the onboarding test on the shared main bundle and must not leak
    // into other tests.
    foundation::Bundle::main().setInfoValue("StoreV2IsActive", std::nullopt);
    StartupTest::TearDown();
  }
  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }
  // The test at 436 reads 0 here before any answer is stored.
  static std::int64_t stored() { return defaults().integerForKey("kConsentGDRP"); }
  static ConsentInformation& service() { return ConsentInformation::sharedInstance(); }
  void check() {
    flow_->checkConset();
    runFor(0.01);
  }
  std::size_t popups() const { return catalogue_->popups.size(); }
  // Answers the latest popup, which must be the "GDRP" one, by calling its block with the result
  // and a null second argument.
  void answerPopup(std::int64_t result) {
    ASSERT_FALSE(catalogue_->popups.empty());
    EXPECT_EQ(catalogue_->popups.back().name, "GDRP");
    catalogue_->popups.back().block(result, nullptr);
    runFor(0.01);
  }

  std::shared_ptr<uikit::ViewController> controller_;
  std::shared_ptr<FirstRunFlow> flow_;
  double startImageAlpha_ = 1;
  int tutorials_ = 0;
  int onboardings_ = 0;
  int banners_ = 0;
  std::vector<bool> unityConsent_;
  std::function<void()> finish_;
};

// Outside the region nobody is asked: consent is stored as allowed and marked personalised. The
// tutorial waits for a non-empty catalogue, then shows once and sets "kShowTutorial".
TEST_F(FirstRunFlowTest, OutsideTheRegionConsentIsStoredAndTheTutorialFollowsTheCatalogue) {
  service().setRegion(ConsentRegion::outside);
  check();
  EXPECT_EQ(popups(), 0u);
  EXPECT_EQ(stored(), FirstRunFlow::kConsentAllowed);
  EXPECT_EQ(service().consentStatus(), ConsentStatus::personalized);
  EXPECT_EQ(tutorials_, 0) << "the catalogue is still empty";
  cacheRecords(2);
  check();
  EXPECT_EQ(tutorials_, 1);
  EXPECT_TRUE(defaults().boolForKey("kShowTutorial"));
  check();
  EXPECT_EQ(tutorials_, 1) << "once";
}

TEST_F(FirstRunFlowTest, PopupAnswersInsideTheRegion) {
  struct Case {
    const char* name;
    std::int64_t result;
    std::int64_t stored;
    ConsentStatus status;
  };
  // Result 1 gives allowed, personalised ads and Unity consent true. Result 2 gives later, and 0
  // gives refused; both mean non-personalised ads and Unity false.
  const std::vector<Case> cases{
      {"OK", 1, FirstRunFlow::kConsentAllowed, ConsentStatus::personalized},
      {"later", 2, FirstRunFlow::kConsentLater, ConsentStatus::nonPersonalized},
      {"No", 0, FirstRunFlow::kConsentRefused, ConsentStatus::nonPersonalized},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stored answer, tutorial flag, service state, popups and counters are reset so each case
    // starts as a fresh first run.
    defaults().removeObjectForKey("kConsentGDRP");
    defaults().removeObjectForKey("kShowTutorial");
    service().resetForTesting();
    service().setRegion(ConsentRegion::eea);
    catalogue_->popups.clear();
    unityConsent_.clear();
    tutorials_ = 0;
    cacheRecords(1);

    check();
    ASSERT_EQ(popups(), 1u);
    answerPopup(c.result);
    EXPECT_EQ(stored(), c.stored);
    EXPECT_EQ(service().consentStatus(), c.status);
    EXPECT_EQ(unityConsent_, std::vector<bool>{c.result == 1});
    EXPECT_EQ(tutorials_, 1);
    EXPECT_EQ(catalogue_->isNeedShowNonPersonalizedAd(), c.result != 1);

    // Later checks never ask again and never turn the answer into consent.
    check();
    check();
    EXPECT_EQ(popups(), 1u);
    EXPECT_EQ(stored(), c.stored);
    EXPECT_EQ(service().consentStatus(), c.status);
  }
}

// With no stored answer but a status already known, no popup appears. Personalised stores allowed,
// non-personalised with an unknown region stores refused, and outside the region always stores
// allowed.
TEST_F(FirstRunFlowTest, KnownStatusesWithoutAStoredAnswer) {
  struct Case {
    const char* name;
    ConsentRegion region;
    ConsentStatus status;
    std::int64_t stored;
  };
  const std::vector<Case> cases{
      {"personalised in the region", ConsentRegion::eea, ConsentStatus::personalized,
       FirstRunFlow::kConsentAllowed},
      {"refused earlier in the region", ConsentRegion::unknown, ConsentStatus::nonPersonalized,
       FirstRunFlow::kConsentRefused},
      {"refused earlier, now outside", ConsentRegion::outside, ConsentStatus::nonPersonalized,
       FirstRunFlow::kConsentAllowed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    defaults().removeObjectForKey("kConsentGDRP");
    service().resetForTesting();
    service().setRegion(c.region);
    service().setConsentStatus(c.status);
    check();
    EXPECT_EQ(popups(), 0u);
    EXPECT_EQ(stored(), c.stored);
  }
}

// A failed status request shows nothing and stores nothing, so the next check requests again and
// asks; the service log holds both requests.
TEST_F(FirstRunFlowTest, FailedStatusRequestChangesNothingAndTheNextCheckAsksAgain) {
  service().setRegion(ConsentRegion::eea);
  service().failNextUpdate("offline");
  check();
  EXPECT_EQ(popups(), 0u);
  EXPECT_EQ(stored(), 0);
  check();
  EXPECT_EQ(popups(), 1u);
  EXPECT_EQ(service().log().size(), 2u);
}

// On a second launch with consent stored there is no tutorial. The start screen ends about 1 s
// after the preloader's completion block runs, not before it, so it has not ended at 0.9 s and has
// ended at 1.1 s.
TEST_F(FirstRunFlowTest, SecondLaunchEndsTheStartScreenAfterThePreloader) {
  defaults().setInteger(1, "kConsentGDRP");
  defaults().setInteger(2, "kAppRunCount");
  check();
  EXPECT_EQ(tutorials_, 0);
  EXPECT_TRUE(uikit::ActivityOverlay::shared().isAnimating()) << "the start image is fully visible";
  runFor(5);
  EXPECT_EQ(catalogue_->startScreenEnded, 0) << "the preloader is not ready";
  auto preloader = tesvane::ResourcePreloader::shared();
  preloader->setIsReady(true);
  auto block = preloader->completitionBlock();
  ASSERT_TRUE(block);
  preloader->setCompletitionBlock(nullptr);
  block();
  runFor(0.9);
  EXPECT_EQ(catalogue_->startScreenEnded, 0);
  runFor(0.2);
  EXPECT_EQ(catalogue_->startScreenEnded, 1);

  // With the preloader already ready, a new check ends the start screen again about 1.0 s later.
  check();
  runFor(1.1);
  EXPECT_EQ(catalogue_->startScreenEnded, 2) << "a ready preloader: 1.0 s after the check";
}

// With "StoreV2IsActive" set to "YES", onboarding is pending until the preloader completes. A
// second check in between must not replace it, so the onboarding is presented once, and finish_
// takes it off the screen.
TEST_F(FirstRunFlowTest, PendingOnboardingIsNotReplacedByTheStartScreenEnd) {
  const std::optional<foundation::Value> on = foundation::Value("YES");
  foundation::Bundle::main().setInfoValue("StoreV2IsActive", on);
  defaults().setInteger(1, "kConsentGDRP");
  check();
  EXPECT_TRUE(flow_->onboardingOnScreen());
  EXPECT_EQ(onboardings_, 0) << "waits for the preloader";
  check();  // the next list notification
  auto preloader = tesvane::ResourcePreloader::shared();
  auto block = preloader->completitionBlock();
  ASSERT_TRUE(block);
  block();
  runFor(0.01);
  EXPECT_EQ(onboardings_, 1) << "the onboarding start survived the later check";
  runFor(2.0);
  EXPECT_GE(catalogue_->startScreenEnded, 1);
  ASSERT_TRUE(finish_);
  finish_();
  EXPECT_FALSE(flow_->onboardingOnScreen());
}

// Each tutorial button shows the bottom banner and logs "onboarding_completed" with its skip
// value, "2" for the skip press and "0" for ads and limits. The skip press also runs the consent
// check, which leaves a preloader completion block behind.
TEST_F(FirstRunFlowTest, TutorialAnswers) {
  defaults().setInteger(1, "kConsentGDRP");
  defaults().setBool(true, "kShowTutorial");
  firebase::Analytics::resetForTesting();
  flow_->skipPressWithScreen(2);
  EXPECT_EQ(banners_, 1);
  EXPECT_TRUE(tesvane::ResourcePreloader::shared()->completitionBlock()) << "the consent check ran";
  flow_->useAdsAndLimits();
  EXPECT_EQ(banners_, 2);
  std::vector<std::string> skips;
  for (const auto& e : firebase::Analytics::sentEvents()) {
    if (e.get("name").string() == "onboarding_completed")
      skips.push_back(e.get("parameters").get("skip").string());
  }
  EXPECT_EQ(skips, (std::vector<std::string>{"2", "0"}));
}

}  // namespace
}  // namespace startup_test
