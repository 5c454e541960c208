// A full-screen ad whose screen the platform refuses (another screen of the window is up, or on its way out)
// never shows: its network reports the failure once, the wrapper does what that network's failure asks, and
// once the other screen is gone the next ad loads and shows.
#include <algorithm>

#include "AdsTest.h"
#include "ads/InterstitialAd.h"
#include "ads/RewardedAd.h"
#include "ads/UnityInterstitial.h"
#include "ads/UnityRewarded.h"
#include "platform/foundation/Console.h"
#include "platform/uikit/ActivityViewController.h"
#include "platform/unityads/UnityAds.h"

using namespace ads_test;
using admob::AdOutcome;
using Strings = std::vector<std::string>;

namespace {

// The share sheet up over the centre stack, or the user's Cancel dismissing it as the ad comes.
enum class Obstacle { shareSheetUp, shareSheetCancelled };

// The Unity wrappers say when their show failed (the interstitial does nothing else with it).
template <class Wrapper>
class SayingUnity : public Wrapper {
 public:
  using Wrapper::Wrapper;
  void unityAdsShowFailed(const std::string& placement, const std::string& message) override {
    foundation::print("unity test: show failed: " + message);
    Wrapper::unityAdsShowFailed(placement, message);
  }
};

class RefusedPresentationTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    // The centre stack inside the root, as the drawer holds it: its screens present through the root.
    centre_ = std::make_shared<uikit::ViewController>();
    root_->addChildViewController(centre_);
    root_->view()->addSubview(centre_->view());
    runFor(1);
  }

  struct Steps {
    std::function<bool()> ready;
    std::function<void(const std::shared_ptr<uikit::ViewController>&)> present;
    // Asks for the next ad where the wrapper does not by itself.
    std::function<void()> loadNext;
  };
  struct Ad {
    const char* what;
    const char* failingAdMobFormat;  // AdMob fails this format first, so that AppLovin MAX serves it
    std::vector<Obstacle> refusedBy;
    const char* failureLine;  // what the wrapper prints when its network reports the failure
    Strings heardAfterRefusal;
    Strings askedAfterRefusal;  // requests made after the refusal
    const char* end;            // the delegate's message for a shown ad's end
    std::function<Steps()> load;
  };

  static int count(const Strings& lines, const std::string& fragment) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(fragment) != std::string::npos;
    }));
  }
  bool anAdInTheWindow() const {
    const auto& views = window_->subviews();
    return std::any_of(views.begin(), views.end(), [](const std::shared_ptr<uikit::View>& v) {
      return v->nextResponder() &&
             std::dynamic_pointer_cast<admob::FullScreenAdViewController>(v->nextResponder());
    });
  }

  void refuseThenShowNext(const Ad& ad, Obstacle obstacle) {
    simulator().reset();
    unityads::UnityAds::resetForTesting();
    tesvane::RewardedAd::resetSharedForTesting();
    interstitial_ = std::make_shared<tesvane::InterstitialAd>();
    interstitial_->setDelegate(delegate_);
    if (ad.failingAdMobFormat) simulator().script("admob", ad.failingAdMobFormat, "", AdOutcome::error());
    simulator().setDefault(AdOutcome::fill(0, 0));  // on screen until closed
    const Steps steps = ad.load();
    runFor(1);
    ASSERT_TRUE(steps.ready());

    auto sheet =
        std::make_shared<uikit::ActivityViewController>(std::vector<uikit::ActivityViewController::Item>{
            {uikit::ActivityViewController::Item::Kind::text, "x"}});
    ASSERT_TRUE(centre_->presentViewController(sheet, false));
    runFor(1);
    if (obstacle == Obstacle::shareSheetCancelled) sheet->finish(std::nullopt);
    delegate_->messages.clear();
    const auto before = requests().size();
    {
      foundation::ConsoleCapture console;
      steps.present(centre_);
      runFor(1);
      EXPECT_EQ(count(console.lines(), "Attempt to present"), 1) << "the platform refused the ad";
      EXPECT_EQ(count(console.lines(), ad.failureLine), 1) << "its network reported the failure once";
    }
    EXPECT_FALSE(adOnScreen());
    EXPECT_FALSE(anAdInTheWindow());
    EXPECT_EQ(delegate_->messages, ad.heardAfterRefusal);
    const auto all = requests();
    EXPECT_EQ(Strings(all.begin() + static_cast<long>(before), all.end()), ad.askedAfterRefusal);

    if (obstacle == Obstacle::shareSheetUp) sheet->finish(std::nullopt);
    runFor(1);
    ASSERT_EQ(window_->topPresentedViewController(), root_);
    if (steps.loadNext) steps.loadNext();
    runFor(1);
    ASSERT_TRUE(steps.ready()) << "the next ad is there";
    delegate_->messages.clear();
    steps.present(centre_);
    runFor(1);
    auto shown = adOnScreen();
    ASSERT_TRUE(shown) << "and shows";
    shown->close();
    runFor(1);
    EXPECT_EQ(count(delegate_->messages, ad.end), 1);
    EXPECT_FALSE(adOnScreen());
  }

  std::shared_ptr<uikit::ViewController> centre_;
  std::shared_ptr<tesvane::InterstitialAd> interstitial_;
  std::shared_ptr<tesvane::UnityInterstitial> unityInterstitial_;
  std::shared_ptr<tesvane::UnityRewarded> unityRewarded_;
};

TEST_F(RefusedPresentationTest, EveryFullScreenAdReportsARefusedScreenAndTheNextOneShows) {
  auto facadeInterstitial = [this] {
    interstitial_->createInterstitialAd();
    auto facade = interstitial_;
    return Steps{[facade] { return facade->isReady(); },
                 [facade](const std::shared_ptr<uikit::ViewController>& vc) {
                   facade->presentFromRootViewController(vc);
                 },
                 nullptr};
  };
  auto facadeRewarded = [this] {
    auto facade = tesvane::RewardedAd::shared();
    facade->setDelegate(delegate_);
    facade->createRewardAd();
    return Steps{[facade] { return facade->isReady(); },
                 [facade](const std::shared_ptr<uikit::ViewController>& vc) {
                   facade->presentFromRootViewController(vc);
                 },
                 [facade] {
                   if (!facade->isReady()) facade->createRewardAd();
                 }};
  };
  const std::vector<Obstacle> both{Obstacle::shareSheetUp, Obstacle::shareSheetCancelled};
  // AppLovin MAX shows over the top screen of the window, so a share sheet that stays up takes the ad.
  const std::vector<Obstacle> leaving{Obstacle::shareSheetCancelled};
  const Ad ads[] = {
      {"AdMob interstitial",
       nullptr,
       both,
       "Ad failed to present full screen content",
       {"receiveAd"},
       {"admob interstitial"},
       "didDissapearAd",
       facadeInterstitial},
      {"AppLovin MAX interstitial",
       "interstitial",
       leaving,
       "AppLovin interstitial failed to display",
       {"receiveAd"},
       {"applovin interstitial"},
       "didDissapearAd",
       facadeInterstitial},
      {"Unity Ads interstitial",
       nullptr,
       both,
       "unity test: show failed",
       {},
       {},
       "didDissapearAd",
       [this] {
         auto unity = std::make_shared<SayingUnity<tesvane::UnityInterstitial>>(interstitial_);
         unityInterstitial_ = unity;
         unity->load();
         return Steps{[unity] { return unity->isReady(); },
                      [unity](const std::shared_ptr<uikit::ViewController>& vc) { unity->present(vc); },
                      nullptr};
       }},
      {"AdMob rewarded",
       nullptr,
       both,
       "rewardedad - failed to present",
       {"rewardAdReceived"},
       {"applovin rewarded"},
       "rewardAdDidClose",
       facadeRewarded},
      {"AppLovin MAX rewarded",
       "rewarded",
       leaving,
       "AppLovin rewarded ad failed to display",
       {"rewardAdDidFailToLoad"},
       {},
       "rewardAdDidClose",
       facadeRewarded},
      {"Unity Ads rewarded",
       nullptr,
       both,
       "unity test: show failed",
       {"rewardAdDidFailToLoad"},
       {},
       "rewardAdDidClose",
       [this] {
         auto facade = tesvane::RewardedAd::shared();
         facade->setDelegate(delegate_);
         auto unity = std::make_shared<SayingUnity<tesvane::UnityRewarded>>(facade);
         unityRewarded_ = unity;
         unity->load();
         return Steps{[unity] { return unity->isReady(); },
                      [unity](const std::shared_ptr<uikit::ViewController>& vc) { unity->present(vc); },
                      [unity] {
                        if (!unity->isReady()) unity->load();
                      }};
       }},
  };
  for (const auto& ad : ads) {
    SCOPED_TRACE(ad.what);
    for (Obstacle obstacle : ad.refusedBy) {
      SCOPED_TRACE(obstacle == Obstacle::shareSheetUp ? "share sheet up" : "share sheet cancelled");
      refuseThenShowNext(ad, obstacle);
    }
  }
}

}  // namespace
