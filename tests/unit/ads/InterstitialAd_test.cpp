/*
 * Checks the tesvane::InterstitialAd facade and its Unity and AppLovin wrappers against the
 * AdsTest ad simulator. Each test scripts simulator outcomes, calls createInterstitialAd or a
 * wrapper's load, advances simulated time with runFor, then compares the delegate's messages, the
 * request log from requests() and requestLines(), and the analytics events. The facade is expected
 * to ask AdMob first and, once AdMob's interstitial request errors, to keep using AppLovin,
 * loading the next ad by itself after each one is shown. Remote settings (unit, ads_disabled), the
 * kConsentGDRP default and the InterstitialType mapping are checked on the same paths.
 */
#include "ads/InterstitialAd.h"
#include "AdsTest.h"
#include "ads/AppLovinInterstitial.h"
#include "ads/UnityInterstitial.h"
#include "platform/foundation/UserDefaults.h"

using namespace ads_test;
using admob::AdOutcome;
using tesvane::InterstitialType;
using Strings = std::vector<std::string>;

namespace {

class InterstitialAdTest : public AdsTest {
 protected:
  // Every facade reports to the fixture's recording delegate_, which is what the message checks
  // read.
  std::shared_ptr<tesvane::InterstitialAd> makeFacade() {
    auto facade = std::make_shared<tesvane::InterstitialAd>();
    facade->setDelegate(delegate_);
    return facade;
  }
  // Presents the loaded ad and lets it play to its end.
  void showAndClose(const std::shared_ptr<tesvane::InterstitialAd>& facade) {
    // An ASSERT in this void helper returns only from the helper, so a caller goes on with its own
    // checks after a failure here.
    ASSERT_TRUE(facade->isReady());
    facade->presentFromRootViewController(root_);
    runFor(1);
    auto ad = adOnScreen();
    ASSERT_TRUE(ad);
    ad->close();
    // One more simulated second lets the close settle and the next load start before adOnScreen is
    // asked.
    runFor(1);
    EXPECT_FALSE(adOnScreen());
  }
};

// Raw values 0 to 5 map to the six occasions in order; 6 and -1 give no type, so
// interstitialTypeFromRawValue rejects both ends of the range.
TEST(InterstitialTypeTest, RawValuesAndAnalyticsValues) {
  const struct {
    std::int64_t raw;
    std::optional<InterstitialType> type;
    const char* value;
  } cases[] = {{0, InterstitialType::secretWallpaper, "secret_wallpaper"},
               {1, InterstitialType::afterSwipe, "after_swipe"},
               {2, InterstitialType::start, "start"},
               {3, InterstitialType::category, "category"},
               {4, InterstitialType::imageSave, "image_save"},
               {5, InterstitialType::favorite, "favorite"},
               {6, std::nullopt, ""},
               {-1, std::nullopt, ""}};
  for (const auto& c : cases) {
    const auto type = tesvane::interstitialTypeFromRawValue(c.raw);
    EXPECT_EQ(type, c.type) << c.raw;
    // analyticsValue is only defined for a real type, so it is skipped for the rejected raw
    // values.
    if (type) {
      EXPECT_EQ(tesvane::analyticsValue(*type), c.value);
    }
  }
  EXPECT_EQ(tesvane::InterstitialAd().type(), InterstitialType::start);
}

TEST_F(InterstitialAdTest, AdMobFirstThenAppLovinForTheRestOfTheFacade) {
  // Only AdMob's interstitial request is scripted to fail; the default fill below then serves
  // whatever comes next.
  simulator().script("admob", "interstitial", "", AdOutcome::error("Request Error: No ad to show."));
  simulator().setDefault(AdOutcome::fill());
  auto facade = makeFacade();
  facade->createInterstitialAd();
  // Loading is asynchronous: nothing is ready until simulated time runs.
  EXPECT_FALSE(facade->isReady());
  runFor(1);
  // After the AdMob error the facade's active wrapper is the AppLovin one.
  EXPECT_TRUE(std::dynamic_pointer_cast<tesvane::AppLovinInterstitial>(facade->interstitial()));
  EXPECT_TRUE(facade->isReady());
  EXPECT_EQ(delegate_->messages, Strings{"receiveAd"}) << "the AdMob failure is not reported";

  showAndClose(facade);
  facade->createInterstitialAd();
  runFor(1);
  // Four requests: AdMob once, then AppLovin's first load, AppLovin's reload after the close in
  // showAndClose, and AppLovin again for the second createInterstitialAd, so the fallback is never
  // undone.
  EXPECT_EQ(requests(), (Strings{"admob interstitial", "applovin interstitial", "applovin interstitial",
                                 "applovin interstitial"}));
  // Unit ids: the built-in AdMob unit (no remote one), the AppLovin unit setting.
  EXPECT_EQ(requestLines()[0].get("unitId").string(), "ca-app-pub-0000000000000000/1111111111");
  EXPECT_EQ(requestLines()[1].get("unitId").string(), "0123456789abcdef");
}

// Consent 0 with an empty remote unit gives the built-in unit and an npa extra; consent 1 with a
// remote unit gives that unit and no npa extra.
TEST_F(InterstitialAdTest, RemoteUnitAndNonPersonalisedRequests) {
  const struct {
    std::int64_t consent;
    const char* remoteUnit;
    const char* unit;
    bool npa;
  } cases[] = {
      {0, "", "ca-app-pub-0000000000000000/1111111111", true},
      {1, "ca-app-pub-9999999999999999/4444444444", "ca-app-pub-9999999999999999/4444444444", false}};
  for (const auto& c : cases) {
    simulator().reset();
    setRemote({{"admob_interstitial", c.remoteUnit}});
    foundation::UserDefaults::standard().setInteger(c.consent, "kConsentGDRP");
    makeFacade()->createInterstitialAd();
    runFor(1);
    const auto line = requestLines().front();
    EXPECT_EQ(line.get("unitId").string(), c.unit);
    // npa is checked only for being present as a string, not for its value.
    EXPECT_EQ(line.get("extras").get("npa").isString(), c.npa) << line.toJson();
  }
}

// No fill default is set, so only the AdMob error is scripted. Timeline: by t=1 there are two
// requests (AdMob, AppLovin's first); at t=15.5 a third (retry at 15); at t=45.5 five (retries at
// 30 and 45).
TEST_F(InterstitialAdTest, AppLovinRetriesEvery15SecondsWhileItsWrapperLives) {
  simulator().script("admob", "interstitial", "", AdOutcome::error());
  auto facade = makeFacade();
  facade->createInterstitialAd();
  runFor(1);
  EXPECT_EQ(requests().size(), 2u);
  runFor(14.5);
  EXPECT_EQ(requests().size(), 3u);
  runFor(30);
  EXPECT_EQ(requests().size(), 5u);
  // Failed AppLovin loads and their retries are never passed to the delegate.
  EXPECT_TRUE(delegate_->messages.empty());
  // Dropping the only reference releases the facade and its wrapper; the next 60 seconds must add
  // no request.
  facade.reset();
  runFor(60);
  EXPECT_EQ(requests().size(), 5u) << "a released wrapper stops retrying";
}

// The AdMob path reports no willDissapearAd while the AppLovin path does; both end with receiveAd
// from the automatic reload.
TEST_F(InterstitialAdTest, MessagesAndEventsOfOneShownInterstitialPerNetwork) {
  const struct {
    bool adMobFails;
    Strings messages;
  } cases[] = {
      {false, {"receiveAd", "didDissapearAd", "receiveAd"}},
      {true, {"receiveAd", "willDissapearAd", "didDissapearAd", "receiveAd"}},
  };
  for (const auto& c : cases) {
    simulator().reset();
    delegate_->messages.clear();
    // Messages, events and the simulator are cleared per case, so the two cases do not see each
    // other's output.
    clearEvents();
    if (c.adMobFails) simulator().script("admob", "interstitial", "", AdOutcome::error());
    simulator().setDefault(AdOutcome::fill());
    auto facade = makeFacade();
    facade->createInterstitialAd();
    runFor(1);
    // The occasion is set after loading and before showing, and the shown event carries it as
    // after_swipe.
    facade->setType(InterstitialType::afterSwipe);
    showAndClose(facade);
    EXPECT_EQ(delegate_->messages, c.messages) << c.adMobFails;
    EXPECT_EQ(events("interstitial_type"),
              (Strings{"interstitial_shown interstitial_type=after_swipe", "close_ad"}));
    EXPECT_TRUE(facade->isReady()) << "the next ad is loaded without being asked";
  }
}

// With ads_disabled the delegate hears receiveAd synchronously, no wrapper is made, presenting
// does nothing, and neither requests nor events appear.
TEST_F(InterstitialAdTest, AdsSwitchedOffLoadNothingAndShowNothing) {
  setRemote({{"ads_disabled", 1}});
  auto facade = makeFacade();
  facade->createInterstitialAd();
  EXPECT_EQ(delegate_->messages, Strings{"receiveAd"}) << "told before createInterstitialAd returns";
  EXPECT_FALSE(facade->interstitial());
  facade->presentFromRootViewController(root_);
  runFor(1);
  EXPECT_FALSE(adOnScreen());
  EXPECT_TRUE(requests().empty());
  EXPECT_TRUE(events().empty()) << "nothing shown, nothing logged";
}

// While the ad is on screen isReady is false and a second present is ignored, leaving one
// interstitial_shown event; after the close the reload makes it ready again.
TEST_F(InterstitialAdTest, AShownAdMobAdIsNoLongerReadyAndIsNotShownTwice) {
  simulator().setDefault(AdOutcome::fill(0, 0));  // stays until closed
  auto facade = makeFacade();
  facade->createInterstitialAd();
  runFor(1);
  facade->presentFromRootViewController(root_);
  runFor(1);
  ASSERT_TRUE(adOnScreen());
  EXPECT_FALSE(facade->isReady());
  facade->presentFromRootViewController(root_);
  runFor(1);
  EXPECT_EQ(events(), Strings{"interstitial_shown"});
  adOnScreen()->close();
  runFor(1);
  EXPECT_TRUE(facade->isReady());
}

// Presenting over a root that already shows another controller is refused; readiness drops at once
// and a second AdMob request loads a fresh ad a second later.
TEST_F(InterstitialAdTest, AFailedPresentationLoadsAFreshAd) {
  simulator().setDefault(AdOutcome::fill(0, 0));
  auto facade = makeFacade();
  facade->createInterstitialAd();
  runFor(1);
  // Something else is already presented over the root: the network refuses.
  auto other = std::make_shared<uikit::ViewController>();
  root_->presentViewController(other, false);
  runFor(1);
  facade->presentFromRootViewController(root_);
  EXPECT_FALSE(facade->isReady());
  runFor(1);
  EXPECT_TRUE(facade->isReady());
  EXPECT_EQ(requests(), (Strings{"admob interstitial", "admob interstitial"}));
}

TEST_F(InterstitialAdTest, TheOccasionStaysUntilSetAgain) {
  simulator().setDefault(AdOutcome::fill());
  auto facade = makeFacade();
  facade->createInterstitialAd();
  runFor(1);
  facade->setType(InterstitialType::category);
  showAndClose(facade);
  // 99 is outside the 0 to 5 range accepted by interstitialTypeFromRawValue, so category stays for
  // the second show.
  facade->setType(99);  // not an occasion: ignored
  showAndClose(facade);
  EXPECT_EQ(events("interstitial_type"),
            (Strings{"interstitial_shown interstitial_type=category", "close_ad",
                     "interstitial_shown interstitial_type=category", "close_ad"}));
}

// A click on the shown ad logs ad_click with ad_type interstitial after the shown event.
TEST_F(InterstitialAdTest, ClicksAreReported) {
  simulator().setDefault(AdOutcome::fill(0, 0));
  auto facade = makeFacade();
  facade->createInterstitialAd();
  runFor(1);
  facade->presentFromRootViewController(root_);
  runFor(1);
  adOnScreen()->click();
  EXPECT_EQ(events("ad_type"), (Strings{"interstitial_shown", "ad_click ad_type=interstitial"}));
}

// The Unity wrapper reports through the facade it was given, so delegate_ hears its messages. With
// the argument-less fill the ad ends without a close call within the 10 seconds, and a second
// Unity request follows.
TEST_F(InterstitialAdTest, UnityInterstitialLoadsShowsAndLoadsAgain) {
  simulator().setDefault(AdOutcome::fill());
  std::shared_ptr<tesvane::InterstitialAd> facade = makeFacade();
  auto unity = std::make_shared<tesvane::UnityInterstitial>(facade);
  unity->load();
  EXPECT_FALSE(unity->isReady());
  runFor(1);
  EXPECT_TRUE(unity->isReady());
  unity->present(root_);
  runFor(10);
  EXPECT_EQ(delegate_->messages, (Strings{"receiveAd", "willDissapearAd", "didDissapearAd", "receiveAd"}));
  EXPECT_EQ(requests(), (Strings{"unity interstitial", "unity interstitial"}));
}

}  // namespace
