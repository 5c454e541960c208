// However a full-screen ad leaves the screen, its network reports the end once, as its own Close does: the
// facades reload and their delegates run their close steps.
#include <algorithm>

#include "AdsTest.h"
#include "ads/InterstitialAd.h"
#include "ads/RewardedAd.h"
#include "ads/UnityInterstitial.h"
#include "ads/UnityRewarded.h"
#include "platform/unityads/UnityAds.h"

using namespace ads_test;
using admob::AdOutcome;
using Strings = std::vector<std::string>;

namespace {

// The three ways show() takes an ad off the screen; name() labels each for SCOPED_TRACE.
enum class Way { itsClose, dismissedByTheApp, dismissedUnderAScreenOverIt };

// Used only for trace labels; the default branch is dismissedUnderAScreenOverIt.
const char* name(Way way) {
  switch (way) {
    case Way::itsClose:
      return "its Close";
    case Way::dismissedByTheApp:
      return "dismissed by the app";
    default:
      return "dismissed with a screen over it";
  }
}

class FullScreenDismissalTest : public AdsTest {
 protected:
  // One ad of a stand-in: loaded, presented over the root, then taken off the screen `way`.
  struct Shown {
    // Delegate messages after the ad is gone and the 60 seconds in show() have run.
    Strings messages;
    // The request log at the same moment, compared across ways to prove the same next load.
    Strings requests;
    // What the delegate heard while a screen covered the ad, and before it was covered.
    Strings beforeCovered, whileCovered;
  };
  // One ad source to run through show(): its label, the AdMob format to fail (nullptr when AdMob
  // serves) and its loader.
  struct StandIn {
    const char* what;
    const char* failingAdMobFormat;  // AdMob fails this format first, so that AppLovin MAX serves it
    // Loads through the real wrappers; answers how to ask readiness and how to present.
    std::function<std::pair<std::function<bool()>, std::function<void()>>()> load;
  };

  // Resets the simulator, Unity Ads and the shared rewarded facade and clears delegate messages,
  // so every run starts from the same state; facadeRewarded reuses RewardedAd::shared() across
  // runs, so its reset matters.
  Shown show(const StandIn& standIn, Way way) {
    simulator().reset();
    unityads::UnityAds::resetForTesting();
    tesvane::RewardedAd::resetSharedForTesting();
    delegate_->messages.clear();
    if (standIn.failingAdMobFormat) {
      simulator().script("admob", standIn.failingAdMobFormat, "", AdOutcome::error());
    }
    simulator().setDefault(AdOutcome::fill(0, 0));  // on screen until taken off
    auto [ready, present] = standIn.load();
    // One simulated second lets the load finish before readiness is asked.
    runFor(1);
    EXPECT_TRUE(ready());
    present();
    runFor(1);
    // A weak pointer keeps the test from holding the ad alive after it leaves, so each branch
    // locks it again.
    std::weak_ptr<admob::FullScreenAdViewController> ad = adOnScreen();
    EXPECT_TRUE(ad.lock());
    Shown shown;
    switch (way) {
      case Way::itsClose:
        ad.lock()->close();
        break;
      case Way::dismissedByTheApp:
        root_->dismissViewControllerAnimated(false);
        break;
      case Way::dismissedUnderAScreenOverIt:
        // Snapshot taken before anything covers the ad; the test compares it with whileCovered to
        // show covering is not an end.
        shown.beforeCovered = delegate_->messages;
        if (auto onScreen = ad.lock())
          onScreen->presentViewController(std::make_shared<uikit::ViewController>(), false);
        runFor(1);
        shown.whileCovered = delegate_->messages;
        // Dismissing from the root takes down the ad and the screen over it together, as the check
        // on topPresentedViewController below expects.
        root_->dismissViewControllerAnimated(false);
        break;
    }
    runFor(1);
    EXPECT_EQ(window_->topPresentedViewController(), root_) << "the ad is off the screen";
    // A long wait lets reloads and delayed callbacks finish, so messages and requests can be
    // compared whole across ways.
    runFor(60);
    shown.messages = delegate_->messages;
    shown.requests = requests();
    return shown;
  }

  std::shared_ptr<tesvane::InterstitialAd> interstitial_;
  std::shared_ptr<tesvane::UnityInterstitial> unityInterstitial_;
  std::shared_ptr<tesvane::UnityRewarded> unityRewarded_;
};

// For each entry the Close run is the baseline; the other two ways must then match it in end
// count, full message sequence and requests.
TEST_F(FullScreenDismissalTest, EveryStandInReportsTheEndOnceHoweverItsScreenGoesAway) {
  using Steps = std::pair<std::function<bool()>, std::function<void()>>;
  // Copied so every loader captures the root by value rather than through this.
  auto root = root_;
  auto facadeInterstitial = [this, root] {
    interstitial_ = std::make_shared<tesvane::InterstitialAd>();
    interstitial_->setDelegate(delegate_);
    interstitial_->createInterstitialAd();
    // The closures hold their own copy, so they keep this facade even after interstitial_ is
    // replaced by a later run.
    auto facade = interstitial_;
    return Steps([facade] { return facade->isReady(); },
                 [facade, root] { facade->presentFromRootViewController(root); });
  };
  auto facadeRewarded = [this, root] {
    auto facade = tesvane::RewardedAd::shared();
    facade->setDelegate(delegate_);
    facade->createRewardAd();
    return Steps([facade] { return facade->isReady(); },
                 [facade, root] { facade->presentFromRootViewController(root); });
  };
  // The two AppLovin entries reuse the facade loaders and differ only in failingAdMobFormat, which
  // makes AdMob's request error first.
  const StandIn standIns[] = {
      {"AdMob interstitial", nullptr, facadeInterstitial},
      {"AppLovin MAX interstitial", "interstitial", facadeInterstitial},
      {"Unity Ads interstitial", nullptr,
       [this, root] {
         interstitial_ = std::make_shared<tesvane::InterstitialAd>();
         interstitial_->setDelegate(delegate_);
         auto unity = std::make_shared<tesvane::UnityInterstitial>(interstitial_);
         // Kept in a member as well as in the closures, so the wrapper outlives the loader lambda.
         unityInterstitial_ = unity;
         unity->load();
         return Steps([unity] { return unity->isReady(); }, [unity, root] { unity->present(root); });
       }},
      {"AdMob rewarded", nullptr, facadeRewarded},
      {"AppLovin MAX rewarded", "rewarded", facadeRewarded},
      {"Unity Ads rewarded", nullptr,
       [this, root] {
         auto facade = tesvane::RewardedAd::shared();
         facade->setDelegate(delegate_);
         auto unity = std::make_shared<tesvane::UnityRewarded>(facade);
         unityRewarded_ = unity;
         unity->load();
         return Steps([unity] { return unity->isReady(); }, [unity, root] { unity->present(root); });
       }},
  };
  for (const auto& standIn : standIns) {
    SCOPED_TRACE(standIn.what);
    const Shown closed = show(standIn, Way::itsClose);
    // The end message depends on the label: "Unity Ads rewarded" contains "rewarded" and expects
    // rewardAdDidClose, while "AdMob interstitial" expects didDissapearAd.
    const std::string end = std::string(standIn.what).find("rewarded") != std::string::npos
                                ? "rewardAdDidClose"
                                : "didDissapearAd";
    // ASSERT stops the whole test, since every later comparison is against this baseline.
    ASSERT_EQ(std::count(closed.messages.begin(), closed.messages.end(), end), 1);
    for (Way way : {Way::dismissedByTheApp, Way::dismissedUnderAScreenOverIt}) {
      SCOPED_TRACE(name(way));
      const Shown taken = show(standIn, way);
      // For ways with no cover both snapshots stay empty, so this only has force for
      // dismissedUnderAScreenOverIt.
      EXPECT_EQ(taken.whileCovered, taken.beforeCovered) << "a covered ad has not ended";
      EXPECT_EQ(std::count(taken.messages.begin(), taken.messages.end(), end), 1);
      EXPECT_EQ(taken.messages, closed.messages);
      EXPECT_EQ(taken.requests, closed.requests) << "the same next load";
    }
  }
}

}  // namespace
