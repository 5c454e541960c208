#include "PopupsFixture.h"
#include "ads/AppLovinInterstitial.h"
#include "ads/InterstitialAd.h"
#include "platform/admob/AdSimulator.h"
#include "platform/admob/FullScreenAdViewController.h"
#include "platform/consent/ConsentInformation.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/parse/Config.h"

using namespace popups_test;

namespace {

class AdHooksTest : public PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    admob::AdSimulator::shared().setDefault(admob::AdOutcome::fill());
    defaults().setInteger(2, "kAppRunCount");
    defaults().setInteger(1, "userSaves1");
    catalogue_->loadIntersititalAd();
    runFor(0.5);
    ASSERT_TRUE(catalogue_->interstitial()->isReady());
  }
  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }
  std::shared_ptr<admob::FullScreenAdViewController> adOnScreen() const {
    return std::dynamic_pointer_cast<admob::FullScreenAdViewController>(
        window_->topPresentedViewController());
  }

  // One start opportunity (a catalogue load with a ready interstitial): true when an ad came on screen. The
  // ad is closed again.
  bool opportunity() {
    catalogue_->setNumberOfEnter(catalogue_->numberOfEnter() + 1);
    catalogue_->setTryToShowInterstitialOnEnter(true);
    catalogue_->checkStartShowInterstitial();
    runFor(1.2);
    auto ad = adOnScreen();
    if (!ad) return false;
    ad->close();
    runFor(1);
    return true;
  }
};

TEST_F(AdHooksTest, NoStartAdAtTheFirstLoadOfTheFirstRun) {
  defaults().setInteger(1, "kAppRunCount");
  EXPECT_FALSE(opportunity());
  EXPECT_FALSE(catalogue_->tryToShowInterstitialOnEnter());
  EXPECT_TRUE(opportunity());
  // Shown: counters and the category spacing are set.
  EXPECT_EQ(defaults().integerForKey("userSaves1"), 3);  // 2 at the show, 3 once the ad closed
  EXPECT_TRUE(defaults().dateForKey("interstitialNinetySeconds"));
}

TEST_F(AdHooksTest, EverySecondOpportunityWithin180SecondsIsSkipped) {
  EXPECT_TRUE(opportunity());
  runFor(60);
  EXPECT_FALSE(opportunity());
  runFor(30);
  EXPECT_TRUE(opportunity());
  // Beyond 180 s of the stored time an opportunity always shows.
  runFor(200);
  EXPECT_TRUE(opportunity());
  runFor(200);
  EXPECT_TRUE(opportunity());
}

TEST_F(AdHooksTest, TheStartAdClosesByItsButtonOrAfterItsDisplayTime) {
  for (bool byButton : {true, false}) {
    runFor(400);
    catalogue_->setTryToShowInterstitialOnEnter(true);
    catalogue_->checkStartShowInterstitial();
    runFor(1.2);
    auto ad =
        std::dynamic_pointer_cast<admob::FullScreenAdViewController>(window_->topPresentedViewController());
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->className(), "GADFullScreenAdViewController");
    if (byButton) {
      auto close =
          std::dynamic_pointer_cast<uikit::Button>(ad->view()->viewWithAccessibilityIdentifier("closeAd"));
      ASSERT_TRUE(close);
      close->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
      runFor(1);
    } else {
      runFor(4);
      EXPECT_EQ(window_->topPresentedViewController(), ad) << "still within its 5 s";
      runFor(2);
    }
    EXPECT_EQ(window_->topPresentedViewController(), shell_->deck);
    EXPECT_EQ(defaults().integerForKey("userReloads"), 34);
    defaults().setInteger(4, "userReloads");
  }
}

// A popup on the home screen, or on a screen pushed over it (a pager opened from the grid), loses the
// opportunity, whether it is there at the check or comes during the delay before the presentation.
TEST_F(AdHooksTest, APopupOnTheHomeScreenOrTheScreenOnTopLosesTheOpportunity) {
  for (bool onTop : {false, true}) {
    for (bool duringDelay : {false, true}) {
      SCOPED_TRACE(std::string(onTop ? "screen on top" : "home screen") +
                   (duringDelay ? ", during the delay" : ""));
      runFor(400);
      auto pushed = std::make_shared<tesvane::BasicWallpapperViewController>();
      if (onTop) {
        shell_->center->pushViewController(pushed, false);
        runFor(1);
      }
      auto screen = onTop ? std::static_pointer_cast<uikit::ViewController>(pushed)
                          : std::static_pointer_cast<uikit::ViewController>(shell_->home);
      if (!duringDelay) {
        catalogue_->createSplash("Rate", screen, nullptr);
        runFor(1);
        EXPECT_FALSE(opportunity());
      } else {
        catalogue_->setNumberOfEnter(2);
        catalogue_->setTryToShowInterstitialOnEnter(true);
        catalogue_->checkStartShowInterstitial();
        catalogue_->createSplash("Rate", screen, nullptr);
        runFor(1.2);
        EXPECT_FALSE(adOnScreen());
      }
      EXPECT_FALSE(catalogue_->tryToShowInterstitialOnEnter());
      if (auto popup = popupOn(screen)) popup->removeFromSuperview();
      if (onTop) {
        shell_->center->popViewControllerAnimated(false);
        runFor(1);
      }
    }
  }
  // With no popup left, an opportunity shows again.
  runFor(400);
  EXPECT_TRUE(opportunity());
}

// A start opportunity skipped because the user left the app on purpose is spent: the next interstitial
// load (after a save ad, say) brings no start ad behind it; the next catalogue load shows one again.
TEST_F(AdHooksTest, LeavingTheAppOnPurposeSkipsTheNextStartAd) {
  defaults().setBool(true, "kDisableNextAdOnStart");
  EXPECT_FALSE(opportunity());
  EXPECT_FALSE(defaults().boolForKey("kDisableNextAdOnStart"));
  EXPECT_FALSE(catalogue_->tryToShowInterstitialOnEnter());
  auto interstitial = catalogue_->interstitial();
  ASSERT_TRUE(interstitial->isReady());
  interstitial->setType(tesvane::InterstitialType::imageSave);
  interstitial->presentFromRootViewController(shell_->home);
  runFor(1);
  ASSERT_TRUE(adOnScreen());
  adOnScreen()->close();
  runFor(5);
  EXPECT_TRUE(interstitial->isReady()) << "the next ad has loaded";
  EXPECT_FALSE(adOnScreen()) << "no start ad behind the save ad";
  EXPECT_TRUE(opportunity());

  catalogue_->setDisableNextInterstitialClose(true);
  runFor(400);
  EXPECT_FALSE(opportunity());
  EXPECT_FALSE(catalogue_->tryToShowInterstitialOnEnter());
}

TEST_F(AdHooksTest, AdMobFailureMovesTheProcessToAppLovin) {
  // A user who refused consent: the requests ask for non-personalised ads.
  defaults().setInteger(3, "kConsentGDRP");
  auto& simulator = admob::AdSimulator::shared();
  simulator.reset();
  simulator.script("admob", "interstitial", "", admob::AdOutcome::error());
  simulator.setDefault(admob::AdOutcome::fill());
  catalogue_->loadIntersititalAd();
  runFor(1);
  auto ad = catalogue_->interstitial();
  ASSERT_TRUE(ad->isReady());
  EXPECT_TRUE(std::dynamic_pointer_cast<tesvane::AppLovinInterstitial>(ad->interstitial()));
  EXPECT_TRUE(opportunity());
  // The next ad comes from AppLovin again.
  runFor(1);
  std::vector<std::string> networks;
  for (const auto& request : simulator.requests()) networks.push_back(request.get("network").string());
  EXPECT_EQ(networks, (std::vector<std::string>{"admob", "applovin", "applovin"}));
  EXPECT_EQ(simulator.requests().front().get("extras").get("npa").string(), "1");
}

TEST_F(AdHooksTest, RewardCountersAndTheUnlockWaitingForTheClose) {
  const struct {
    std::int64_t before, after;
  } cases[] = {{2, 1}, {5, 4}, {8, 7}, {0, 0}, {1, 1}, {3, 3}, {-1, -1}};
  for (const auto& c : cases) {
    defaults().setInteger(c.before, "userNewSaves1");
    catalogue_->rewardAdUserSaw();
    EXPECT_EQ(defaults().integerForKey("userNewSaves1"), c.after) << c.before;
  }

  std::vector<std::int64_t> unlocks;
  catalogue_->setResultBlock([&](std::int64_t r) { unlocks.push_back(r); });
  catalogue_->rewardAdUserSaw();
  EXPECT_TRUE(unlocks.empty());
  catalogue_->rewardAdDidClose();
  EXPECT_EQ(unlocks, std::vector<std::int64_t>{0});
  // A close without a reward only drops the block.
  catalogue_->setResultBlock([&](std::int64_t r) { unlocks.push_back(r); });
  catalogue_->rewardAdDidClose();
  EXPECT_EQ(unlocks.size(), 1u);
  EXPECT_FALSE(catalogue_->resultBlock());
  // An interstitial that stood in for the rewarded video unlocks when it closes.
  catalogue_->setResultBlock([&](std::int64_t r) { unlocks.push_back(r); });
  catalogue_->didDissapearAd();
  EXPECT_EQ(unlocks.size(), 2u);
  EXPECT_FALSE(catalogue_->resultBlock());
  EXPECT_FALSE(catalogue_->rewardIsAvailable());
}

// The loaded ad's own decision waits for the store: an unanswered lookup is not "no newer version".
TEST_F(AdHooksTest, TheStartAdOfAReceivedAdWaitsForTheStoresAnswer) {
  parse::Config::setCurrentForTesting({{"showNewVersionWindow", true}});
  foundation::Bundle::main().setInfoValue("CFBundleShortVersionString", foundation::Value("2.9"));
  const struct {
    const char* store;
    bool shown;
  } cases[] = {{"2.10", false}, {"2.9", true}};
  for (const auto& c : cases) {
    answerStoreLookup(storeAnswer(c.store, 5));
    auto fresh = std::make_shared<tesvane::DataParseSingleton>();
    tesvane::DataParseSingleton::setSharedManagerForTesting(fresh);
    catalogue_ = fresh;
    catalogue_->loadIntersititalAd();
    runFor(0.5);
    ASSERT_TRUE(catalogue_->interstitial()->isReady());
    runFor(400);
    catalogue_->setNumberOfEnter(2);
    catalogue_->setTryToShowInterstitialOnEnter(true);
    catalogue_->receiveAd();
    runFor(1.2);
    auto ad =
        std::dynamic_pointer_cast<admob::FullScreenAdViewController>(window_->topPresentedViewController());
    EXPECT_EQ(static_cast<bool>(ad), c.shown) << "store " << c.store;
    // A newer version leaves the wish for a start ad as it was.
    EXPECT_EQ(catalogue_->tryToShowInterstitialOnEnter(), !c.shown) << "store " << c.store;
    if (ad) ad->close();
    runFor(1);
  }
  parse::Config::setCurrentForTesting({});
}

TEST_F(AdHooksTest, AdsArePersonalisedOutsideTheConsentRegionAndInsideOnlyWithConsent) {
  using consent::ConsentRegion;
  auto& service = consent::ConsentInformation::sharedInstance();
  const struct {
    ConsentRegion region;
    std::int64_t stored;
    bool nonPersonalised;
  } cases[] = {{ConsentRegion::outside, 0, false}, {ConsentRegion::outside, 3, false},
               {ConsentRegion::eea, 0, true},      {ConsentRegion::eea, 1, false},
               {ConsentRegion::unknown, 2, true},  {ConsentRegion::unknown, 1, false}};
  for (const auto& c : cases) {
    service.resetForTesting();
    service.setRegion(c.region);
    service.requestConsentInfoUpdateForPublisherIdentifiers({}, nullptr);
    runFor(1);
    defaults().setInteger(c.stored, "kConsentGDRP");
    EXPECT_EQ(catalogue_->isNeedShowNonPersonalizedAd(), c.nonPersonalised)
        << static_cast<int>(c.region) << " " << c.stored;
  }
  service.resetForTesting();
}

}  // namespace
