/*
 * Tests the banner facade against the simulated networks on the virtual clock. The fixture adds a
 * top and a bottom area to the root view, and `loadFacade` loads a facade into them with the
 * recording delegate. `admobView` reaches the AdMob view inside the facade's current banner, or
 * null once another network's wrapper has taken over. The tests cover position, reload timing, the
 * fallback to AppLovin, delegate messages, click events and the promo strip.
 */
#include "ads/BannerAd.h"
#include "AdsTest.h"
#include "ads/AdmobBanner.h"
#include "ads/AppLovinBanner.h"
#include "ads/UnityBanner.h"
#include "platform/admob/BannerView.h"
#include "platform/foundation/RunLoop.h"

using namespace ads_test;
using admob::AdOutcome;
using Strings = std::vector<std::string>;

namespace {

class BannerAdTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    top_ = std::make_shared<uikit::View>(uikit::Rect{0, 0, 375, 50});
    bottom_ = std::make_shared<uikit::View>(uikit::Rect{0, 600, 375, 50});
    root_->view()->addSubview(top_);
    root_->view()->addSubview(bottom_);
  }
  std::shared_ptr<tesvane::BannerAd> loadFacade() {
    auto facade = std::make_shared<tesvane::BannerAd>();
    facade->setDelegate(delegate_);
    facade->load(top_, bottom_, root_);
    return facade;
  }
  std::shared_ptr<admob::BannerView> admobView(const std::shared_ptr<tesvane::BannerAd>& facade) const {
    auto wrapper = std::dynamic_pointer_cast<tesvane::AdmobBanner>(facade->banner());
    return wrapper ? wrapper->admobBannerView() : nullptr;
  }
  std::shared_ptr<uikit::View> top_;
  std::shared_ptr<uikit::View> bottom_;
};

TEST_F(BannerAdTest, ThePositionIsReadOnceAndOnlyAnExactTopMovesTheBanner) {
  const struct {
    std::optional<const char*> position;
    bool top;
  } cases[] = {{"top", true}, {"Top", false}, {" top", false}, {std::nullopt, false}};
  for (const auto& c : cases) {
    setRemote(c.position ? foundation::Value::Dictionary{{"ads_banner_position", *c.position}}
                         : foundation::Value::Dictionary{});
    // Puts the top area back, since an earlier case removed it.
    root_->view()->addSubview(top_);
    auto facade = loadFacade();
    EXPECT_EQ(facade->isTopBanner(), c.top);
    EXPECT_EQ(facade->activeBannerView(), c.top ? top_ : bottom_);
    EXPECT_EQ(admobView(facade)->superview(), facade->activeBannerView());
    EXPECT_EQ(top_->superview() != nullptr, c.top) << "the unused top area leaves the screen";
    EXPECT_TRUE(bottom_->superview()) << "the bottom area always stays";
    // Changing the remote value after loading must not move a facade that already exists.
    setRemote({{"ads_banner_position", c.top ? "bottom" : "top"}});
    EXPECT_EQ(facade->isTopBanner(), c.top) << "kept for the facade's life";
  }
}

TEST_F(BannerAdTest, AdMobBannersAreRequestedAgainEveryReloadInterval) {
  const struct {
    std::optional<std::int64_t> reload;
    double interval;
  } cases[] = {{std::nullopt, 40}, {0, 40}, {-5, 40}, {15, 15}};
  simulator().setDefault(AdOutcome::fill());
  for (const auto& c : cases) {
    simulator().reset();
    simulator().setDefault(AdOutcome::fill());
    setRemote(c.reload ? foundation::Value::Dictionary{{"ads_banner_reload", *c.reload}}
                       : foundation::Value::Dictionary{});
    auto facade = loadFacade();
    // With interval 40, the requests come at 0, 40, 80, 120 and 160. At 0.5 s there is 1, at 39.5
    // s still 1, at 40.5 s there are 2, and at 160.5 s there are 5.
    runFor(0.5);
    EXPECT_EQ(requests().size(), 1u);
    runFor(c.interval - 1);
    EXPECT_EQ(requests().size(), 1u);
    runFor(1);
    EXPECT_EQ(requests().size(), 2u);
    runFor(c.interval * 3);
    EXPECT_EQ(requests().size(), 5u);
    EXPECT_EQ(admobView(facade)->loadCount(), 5);
    // Once the facade is dropped, no further reload is requested.
    facade.reset();
    runFor(c.interval * 2);
    EXPECT_EQ(requests().size(), 5u) << "the chain ends with the wrapper";
  }
}

TEST_F(BannerAdTest, OneFirstLoadMessageAndTheAreaHeightOnSizeChanges) {
  simulator().setDefault(AdOutcome::fill());
  auto facade = loadFacade();
  runFor(100);
  EXPECT_EQ(delegate_->messages, Strings{"bannerAdLoad"});
  EXPECT_TRUE(facade->bannerAdsLoaded());
  admobView(facade)->simulateSizeChange(90);
  EXPECT_EQ(facade->bannerHeight(), 90);
  // The delegate hears the area's height of 50, while the facade reports the new 90.
  EXPECT_EQ(delegate_->messages, (Strings{"bannerAdLoad", "height 50"}));
}

TEST_F(BannerAdTest, AnAdMobFailureBringsAppLovinIntoTheSameArea) {
  // The first request fills and the reload after it fails. Every request after that fills.
  simulator().script("admob", "banner", "", AdOutcome::fill());
  simulator().script("admob", "banner", "", AdOutcome::error());
  simulator().setDefault(AdOutcome::fill());
  auto facade = loadFacade();
  runFor(1);
  auto adMob = admobView(facade);
  ASSERT_TRUE(adMob);
  // 40 seconds is the default reload interval, so the scripted error arrives here.
  runFor(40);  // the reload fails
  auto appLovin = std::dynamic_pointer_cast<tesvane::AppLovinBanner>(facade->banner());
  ASSERT_TRUE(appLovin);
  ASSERT_TRUE(appLovin->adView()) << "the fallback made no banner view";
  EXPECT_FALSE(adMob->superview());
  EXPECT_EQ(appLovin->adView()->superview(), bottom_);
  runFor(200);
  EXPECT_EQ(requests(), (Strings{"admob banner", "admob banner", "applovin banner"}))
      << "AdMob is not asked again";
  EXPECT_EQ(delegate_->messages, Strings{"bannerAdLoad"}) << "one message for both networks";
  // Its clicks are reported twice over.
  appLovin->adView()->simulateClick();
  EXPECT_EQ(events("ad_type"), (Strings{"ad_click ad_type=banner", "click_bottom_banner"}));
}

// Stepped one task at a time and the facade dropped before the clock runs: a fallback to a network that fails
// at once and falls back again fails this test instead of spinning it.
TEST_F(BannerAdTest, TheRequestAfterAnAdMobFailureGoesToAppLovin) {
  simulator().setDefault(AdOutcome::error());
  auto facade = loadFacade();
  auto& loop = foundation::RunLoop::main();
  // Steps at most 1000 tasks and stops once two requests exist or the loop has nothing to run.
  for (int step = 0; step < 1000 && requests().size() < 2; ++step) {
    if (!loop.runOnce()) break;
  }
  const Strings asked = requests();
  facade.reset();
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[0], "admob banner");
  EXPECT_EQ(asked[1], "applovin banner");
}

TEST_F(BannerAdTest, NoAppLovinBannerOnceTheScreenHasGone) {
  simulator().script("admob", "banner", "", AdOutcome::error());
  auto facade = loadFacade();
  // With the root controller gone, the AdMob failure must not create an AppLovin banner.
  root_.reset();
  window_->setRootViewController(std::make_shared<uikit::ViewController>());
  runFor(1);
  EXPECT_FALSE(facade->banner() && std::dynamic_pointer_cast<tesvane::AppLovinBanner>(facade->banner()));
  EXPECT_EQ(requests(), Strings{"admob banner"});
}

// The facade does not read the ads switch (the screen does, by not becoming its delegate); without an area
// it requests nothing at all.
TEST_F(BannerAdTest, AdsSwitchedOffStillRequestABannerButNoAreaRequestsNothing) {
  setRemote({{"ads_disabled", 1}});
  simulator().setDefault(AdOutcome::fill());
  auto off = loadFacade();
  runFor(1);
  ASSERT_TRUE(admobView(off));
  EXPECT_EQ(admobView(off)->superview(), bottom_);
  EXPECT_EQ(requests(), Strings{"admob banner"});
  EXPECT_EQ(delegate_->messages, Strings{"bannerAdLoad"});
  off.reset();
  simulator().reset();
  setRemote({});
  auto facade = std::make_shared<tesvane::BannerAd>();
  // Null areas give the facade nowhere to show a banner, so it must request nothing.
  facade->load(nullptr, nullptr, root_);
  runFor(100);
  EXPECT_TRUE(requests().empty());
  EXPECT_FALSE(admobView(facade));
}

TEST_F(BannerAdTest, ThePromoBannerCoversTheActiveArea) {
  auto facade = loadFacade();
  facade->showPromoText("Try our other app");
  ASSERT_TRUE(facade->promoBanner()->strip());
  EXPECT_EQ(facade->promoBanner()->strip()->superview(), bottom_);
  EXPECT_EQ(facade->promoBanner()->text(), "Try our other app");
  facade->showPromoText("And another");
  EXPECT_EQ(facade->promoBanner()->text(), "And another");
  facade->removePromo();
  // After removePromo, no view with the promo tag is left in the active area.
  EXPECT_FALSE(bottom_->viewWithTag(tesvane::PromoBannerView::kTag));
}

TEST_F(BannerAdTest, UnityBanner) {
  simulator().setDefault(AdOutcome::fill());
  auto facade = std::make_shared<tesvane::BannerAd>();
  facade->setDelegate(delegate_);
  auto unity = std::make_shared<tesvane::UnityBanner>();
  // The Unity banner is loaded on its own into the bottom area, with the facade passed in so that
  // it reports to the facade's delegate.
  unity->load(bottom_, root_, facade);
  runFor(1);
  EXPECT_EQ(unity->banner()->superview(), bottom_);
  EXPECT_EQ(delegate_->messages, Strings{"bannerAdLoad"});
  unity->banner()->simulateLeaveApplication();
  EXPECT_EQ(events("ad_type"), (Strings{"ad_click ad_type=banner", "click_bottom_banner"}));
  EXPECT_EQ(requests(), Strings{"unity banner"});
}

}  // namespace
