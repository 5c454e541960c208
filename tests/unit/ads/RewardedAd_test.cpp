/*
 * Tests the shared rewarded-ad facade against the scripted ad simulator: a request with
 * createRewardAd, a show with presentFromRootViewController, and the delegate messages, analytics
 * events, network requests and console lines that follow. AdMob is asked first. An AdMob error
 * makes the facade ask AppLovin. A close or a failed load leaves the facade without a wrapper, so
 * the next request starts with AdMob again. Unity rewarded wrappers report to the same facade. The
 * catalogue, acting as the facade's delegate, turns a watched video's close into one unlock.
 */
#include "ads/RewardedAd.h"
#include "AdsTest.h"
#include "ads/AdmobRewarded.h"
#include "ads/AppLovinRewarded.h"
#include "ads/UnityRewarded.h"
#include "platform/foundation/Console.h"

using namespace ads_test;
using admob::AdOutcome;
using Strings = std::vector<std::string>;

namespace {

class RewardedAdTest : public AdsTest {
 protected:
  // The facade is one shared instance for every test, so each test fetches it and points it at
  // this fixture's delegate before anything loads.
  void SetUp() override {
    AdsTest::SetUp();
    facade_ = tesvane::RewardedAd::shared();
    facade_->setDelegate(delegate_);
  }
  // Loads, presents and either lets the video play to its end or closes it after a second.
  void watch(bool toTheEnd) {
    facade_->createRewardAd();
    runFor(1);
    ASSERT_TRUE(facade_->isReady());
    facade_->presentFromRootViewController(root_);
    runFor(1);
    auto ad = adOnScreen();
    ASSERT_TRUE(ad);
    if (toTheEnd) {
      // Ten seconds of clock let the video end by itself; the check below then expects nothing
      // left on screen.
      runFor(10);
    } else {
      ad->close();
      runFor(1);
    }
    EXPECT_FALSE(adOnScreen());
  }
  std::shared_ptr<tesvane::RewardedAd> facade_;
};

// No request has been made yet, so the facade has no ad to show and presenting puts nothing up;
// shared() hands back the same instance on each call.
TEST_F(RewardedAdTest, NothingBeforeTheFirstRequest) {
  EXPECT_FALSE(facade_->isReady());
  facade_->presentFromRootViewController(root_);
  runFor(1);
  EXPECT_FALSE(adOnScreen());
  EXPECT_EQ(tesvane::RewardedAd::shared(), facade_);
}

// Each case pairs an AdMob error or not with a watched or skipped video. Only a watched video adds
// rewardAdUserSaw and the unlock event. The fallback shows as a second request, to AppLovin, and
// as exactly one "switch ad" console line.
TEST_F(RewardedAdTest, OneRewardPerWatchedVideoAndNoneForASkippedOne) {
  const struct {
    bool adMobFails;
    bool toTheEnd;
    Strings messages;
  } cases[] = {
      {false, true, {"rewardAdReceived", "rewardAdUserSaw", "rewardAdDidClose"}},
      {false, false, {"rewardAdReceived", "rewardAdDidClose"}},
      {true, true, {"rewardAdReceived", "rewardAdUserSaw", "rewardAdDidClose"}},
      {true, false, {"rewardAdReceived", "rewardAdDidClose"}},
  };
  for (const auto& c : cases) {
    // Simulator, delegate messages and events are reset for each case, so the expectations see
    // only this case's traffic.
    simulator().reset();
    delegate_->messages.clear();
    clearEvents();
    // The script covers only the AdMob rewarded request; the default fill then answers the rest,
    // including AppLovin's.
    if (c.adMobFails) simulator().script("admob", "rewarded", "", AdOutcome::error());
    simulator().setDefault(AdOutcome::fill());
    foundation::ConsoleCapture console;
    watch(c.toTheEnd);
    EXPECT_EQ(delegate_->messages, c.messages) << c.adMobFails << c.toTheEnd;
    EXPECT_EQ(events(),
              c.toTheEnd ? (Strings{"secret_wallpaper_unlock_successfully", "close_ad"}) : Strings{});
    EXPECT_EQ(requests(),
              c.adMobFails ? (Strings{"admob rewarded", "applovin rewarded"}) : Strings{"admob rewarded"});
    int switches = 0;
    for (const auto& line : console.lines()) switches += line == "rewardedAd - switch ad";
    EXPECT_EQ(switches, c.adMobFails ? 1 : 0);
    // The close dropped the wrapper: the next request starts with AdMob again.
    EXPECT_FALSE(facade_->rewarded());
    EXPECT_FALSE(facade_->isReady());
    // createRewardAd puts an AdmobRewarded wrapper in place at once, before any clock runs, which
    // is what the cast checks.
    facade_->createRewardAd();
    EXPECT_TRUE(std::dynamic_pointer_cast<tesvane::AdmobRewarded>(facade_->rewarded()));
    runFor(1);
    facade_->rewardAdDidClose();  // leaves no wrapper for the next case
  }
}

// An empty AdMob answer ends the load with one failure and no AppLovin request. Errors from both
// networks end with one failure after two requests. Either way no wrapper is kept.
TEST_F(RewardedAdTest, FailuresReachTheDelegateAndDropTheWrapper) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, AdOutcome>> script;
    Strings requests;
  } cases[] = {
      {"AdMob answers neither ad nor error", {{"admob", AdOutcome::empty()}}, {"admob rewarded"}},
      {"AdMob and AppLovin fail",
       {{"admob", AdOutcome::error()}, {"applovin", AdOutcome::error()}},
       {"admob rewarded", "applovin rewarded"}},
  };
  for (const auto& c : cases) {
    simulator().reset();
    delegate_->messages.clear();
    // Each case scripts its own networks for the rewarded format; networks it does not name fall
    // back to the simulator's default.
    for (const auto& [network, outcome] : c.script) simulator().script(network, "rewarded", "", outcome);
    facade_->createRewardAd();
    runFor(1);
    EXPECT_EQ(delegate_->messages, Strings{"rewardAdDidFailToLoad"}) << c.what;
    EXPECT_EQ(requests(), c.requests) << c.what;
    EXPECT_FALSE(facade_->rewarded());
  }
}

TEST_F(RewardedAdTest, ADelegateThatPresentsAtOnceStillHearsTheVideo) {
  // Answers inline: the load's report arrives inside createRewardAd, and the delegate presents right there.
  simulator().setInlineCallbacks(true);
  simulator().setDefault(AdOutcome::fill());
  // The delegate presents from inside its received callback, while createRewardAd has not yet
  // returned.
  delegate_->onReceived = [this] { facade_->presentFromRootViewController(root_); };
  facade_->createRewardAd();
  runFor(10);
  EXPECT_EQ(delegate_->messages, (Strings{"rewardAdReceived", "rewardAdUserSaw", "rewardAdDidClose"}));
}

TEST_F(RewardedAdTest, ClicksAreReported) {
  // A fill of (0, 0) keeps the ad on screen until it is closed, so the click lands on a shown ad.
  simulator().setDefault(AdOutcome::fill(0, 0));
  facade_->createRewardAd();
  runFor(1);
  facade_->presentFromRootViewController(root_);
  runFor(1);
  adOnScreen()->click();
  adOnScreen()->close();
  runFor(1);
  // Filtering events by "ad_type" leaves the single click, tagged as a reward ad.
  EXPECT_EQ(events("ad_type"), Strings{"ad_click ad_type=reward"});
}

// Each close is followed by a fresh rewardAdReceived, so the Unity wrapper loads its next ad by
// itself. A failed load reaches the delegate only after a second: there is nothing at 0.5 s and a
// failure by 1.5 s.
TEST_F(RewardedAdTest, UnityRewardedVideos) {
  simulator().setDefault(AdOutcome::fill());
  auto unity = std::make_shared<tesvane::UnityRewarded>(facade_);
  for (bool toTheEnd : {true, false}) {
    delegate_->messages.clear();
    unity->load();
    runFor(1);
    ASSERT_TRUE(unity->isReady());
    unity->present(root_);
    runFor(1);
    if (toTheEnd) {
      runFor(10);
    } else {
      adOnScreen()->close();
      runFor(1);
    }
    EXPECT_EQ(delegate_->messages,
              toTheEnd
                  ? (Strings{"rewardAdReceived", "rewardAdUserSaw", "rewardAdDidClose", "rewardAdReceived"})
                  : (Strings{"rewardAdReceived", "rewardAdDidClose", "rewardAdReceived"}));
  }
  // A failed load is reported a second later.
  delegate_->messages.clear();
  simulator().script("unity", "rewarded", "", AdOutcome::error());
  auto failing = std::make_shared<tesvane::UnityRewarded>(facade_);
  failing->load();
  runFor(0.5);
  EXPECT_TRUE(delegate_->messages.empty());
  runFor(1);
  EXPECT_EQ(delegate_->messages, Strings{"rewardAdDidFailToLoad"});
}

// The catalogue as the rewarded facade's delegate: the overlay's callbacks.
TEST_F(RewardedAdTest, TheCatalogueUnlocksOnceTheWatchedVideoCloses) {
  // AdMob's answer decides whether the catalogue's loading block hears true or false. Only a video
  // watched to the end unlocks, and it unlocks with 0.
  const struct {
    AdOutcome admob;
    bool toTheEnd;
    std::vector<bool> loaded;
    std::vector<std::int64_t> unlocks;
  } cases[] = {
      {AdOutcome::fill(), true, {true}, {0}},
      {AdOutcome::fill(), false, {true}, {}},
      {AdOutcome::empty(), false, {false}, {}},
  };
  for (const auto& c : cases) {
    simulator().reset();
    simulator().script("admob", "rewarded", "", c.admob);
    std::vector<bool> loaded;
    std::vector<std::int64_t> unlocks;
    catalogue_->setRewardLoadingResultBlock([&](bool ok) { loaded.push_back(ok); });
    catalogue_->setResultBlock([&](std::int64_t r) { unlocks.push_back(r); });
    catalogue_->loadRewardedAd();
    runFor(1);
    EXPECT_EQ(loaded, c.loaded);
    if (tesvane::RewardedAd::shared()->isReady()) {
      tesvane::RewardedAd::shared()->presentFromRootViewController(root_);
      runFor(1);
      EXPECT_TRUE(unlocks.empty()) << "not before the close";
      if (c.toTheEnd) {
        runFor(10);
      } else {
        adOnScreen()->close();
        runFor(1);
      }
    } else {
      // No video: the overlay shows an interstitial in its place, whose close unlocks.
      catalogue_->didDissapearAd();
      EXPECT_EQ(unlocks, std::vector<std::int64_t>{0});
      unlocks.clear();
    }
    EXPECT_EQ(unlocks, c.unlocks);
    EXPECT_FALSE(catalogue_->resultBlock());
  }
}

}  // namespace
