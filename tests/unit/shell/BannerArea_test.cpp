#include "ShellFixture.h"
#include "ads/AdmobBanner.h"
#include "ads/AppLovinBanner.h"
#include "platform/admob/AdSimulator.h"
#include "platform/admob/BannerView.h"
#include "platform/firebase/RemoteConfig.h"
#include "platform/uikit/Application.h"
#include "support/RemoteConfigValues.h"

namespace shell_test {

using admob::AdOutcome;

// The constants of the two areas and the menu button, and whether the area reads as hidden.
struct Layout {
  double bottom, top, menu;
  bool hidden;
  bool operator==(const Layout&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Layout& l) {
  return out << "{bottom " << l.bottom << ", top " << l.top << ", menu " << l.menu << ", hidden " << l.hidden
             << "}";
}

// The home screen with its real banner facade on the simulated networks; each test launches after choosing
// the remote values and the networks' answers.
class BannerAreaTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    simulator().reset();
    firebase::RemoteConfig::remoteConfig().resetForTesting();
  }
  void TearDown() override {
    ShellTest::TearDown();
    simulator().reset();
    firebase::RemoteConfig::remoteConfig().resetForTesting();
  }
  static admob::AdSimulator& simulator() { return admob::AdSimulator::shared(); }
  void start(const foundation::Value::Dictionary& remote = {}) {
    if (!remote.empty()) {
      ASSERT_TRUE(testing_support::activateRemoteValues(remote));
    }
    launch();
    screen_ = app_->homeScreen();
    ASSERT_TRUE(screen_);
    ad_ = screen_->bannerAd();
  }
  Layout layout() const {
    return {screen_->bannerViewBottomConstraint()->constant(), screen_->topBannerViewConstraint()->constant(),
            screen_->yMenuConstraint()->constant(), ad_->bannerHide()};
  }
  std::shared_ptr<admob::BannerView> admobView() const {
    auto wrapper = std::dynamic_pointer_cast<tesvane::AdmobBanner>(ad_->banner());
    return wrapper ? wrapper->admobBannerView() : nullptr;
  }
  std::shared_ptr<tesvane::BasicWallpapperViewController> screen_;
  std::shared_ptr<tesvane::BannerAd> ad_;
};

TEST_F(BannerAreaTest, GuardedShowAndHideFollowTheTable) {
  // Default device: an iPhone with a notch, so a shown top area sits 35 pt lower.
  simulator().setDefault(AdOutcome::error());
  start();
  EXPECT_EQ(ad_->delegate(), screen_);
  EXPECT_TRUE(ad_->bannerHide());
  screen_->showBottomBanner(true);  // before any banner has loaded
  EXPECT_EQ(layout(), (Layout{-50, 0, 15, false}));
  screen_->showBottomBanner(true);  // already shown: nothing
  EXPECT_EQ(layout(), (Layout{-50, 0, 15, false}));

  screen_->hideBottomBanner(true);  // keeps the menu constant
  EXPECT_EQ(layout(), (Layout{-150, 0, 15, true}));
  screen_->hideBottomBanner(false);  // already hidden: nothing
  EXPECT_EQ(layout(), (Layout{-150, 0, 15, true}));

  // The first banner (from AppLovin MAX, after AdMob failed) shows the bottom area flush with the edge:
  // the facade took the unused top area off the screen.
  ASSERT_TRUE(std::dynamic_pointer_cast<tesvane::AppLovinBanner>(ad_->banner()));
  EXPECT_FALSE(screen_->topBanerView()) << "the top area left the screen, and its outlet is weak";
  ad_->bannerDidLoad();
  EXPECT_TRUE(ad_->bannerAdsLoaded());
  EXPECT_EQ(layout(), (Layout{0, -85, 15, false}));
  screen_->hideBottomBanner(false);
  EXPECT_EQ(layout(), (Layout{-150, 0, 105, true}));

  screen_->showBottomBannerWithoutChecks();
  EXPECT_EQ(layout(), (Layout{0, 0, 105, false}));
  screen_->hideBottomBannerWithoutChecks();
  EXPECT_EQ(layout(), (Layout{-50, -85, 105, true}));
  screen_->hideBottomBannerWithoutChecks();  // only when shown
  EXPECT_EQ(layout(), (Layout{-50, -85, 105, true}));
}

// The device sets the shown top area's offset (a notch pushes it 35 pt down) and the hidden menu constant.
TEST_F(BannerAreaTest, TheDeviceSetsTheNotchOffsetAndTheMenuConstant) {
  const struct {
    const char* name;
    bool iPad;
    double topInset;
    double shownTop, hiddenMenu;
  } cases[] = {
      {"iPhone X", false, 44, -85, 105}, {"iPhone 8", false, 20, -50, 105}, {"iPad", true, 20, -50, 125}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    newProcess();
    uikit::DeviceProfile profile;
    profile.safeAreaInsets.top = c.topInset;
    if (c.iPad) {
      profile.idiom = uikit::UserInterfaceIdiom::pad;
      profile.screenSize = {768, 1024};
    }
    useDevice(profile);
    simulator().setDefault(AdOutcome::fill());
    start({{"ads_banner_position", "top"}});
    runFor(1);
    EXPECT_EQ(layout(), (Layout{-50, c.shownTop, 15, false}));
    screen_->hideBottomBanner(false);
    EXPECT_EQ(layout(), (Layout{-150, 0, c.hiddenMenu, true}));
  }
}

TEST_F(BannerAreaTest, TheFirstBannerShowsTheAreaUnlessTheMenuIsOpen) {
  simulator().script("admob", "banner", "", AdOutcome::fill(5));
  start();
  tesvane::BasicWallpapperViewController::setLeftMenuOpen(true);
  runFor(10);
  ASSERT_TRUE(admobView() && admobView()->hasAd());
  EXPECT_EQ(admobView()->superview(), screen_->bannerView());
  EXPECT_TRUE(ad_->bannerAdsLoaded());
  EXPECT_TRUE(ad_->bannerHide()) << "no banner while the menu is open";
  tesvane::BasicWallpapperViewController::setLeftMenuOpen(false);
  screen_->showBottomBanner();
  EXPECT_EQ(layout(), (Layout{0, -85, 15, false}));
}

TEST_F(BannerAreaTest, ATopBannerLeavesTheBottomAreaInPlace) {
  simulator().setDefault(AdOutcome::fill());
  start({{"ads_banner_position", "top"}});
  runFor(1);
  ASSERT_TRUE(admobView());
  EXPECT_EQ(admobView()->superview(), screen_->topBanerView());
  EXPECT_TRUE(screen_->topBanerView()->superview());
  EXPECT_EQ(layout(), (Layout{-50, -85, 15, false}));
}

TEST_F(BannerAreaTest, AHeightReportLaysTheStateOutAgainWithoutLoopingThroughTheFacade) {
  start();
  // A hidden bottom banner: the report lays the hidden form out again for the facade's height.
  ad_->setBannerHeight(50);
  EXPECT_EQ(layout(), (Layout{-150, 0, 105, true}));

  // The network grows the banner to 90: the areas take the reported 50, the slides the banner's 90.
  screen_->showBottomBanner(true);
  screen_->hideBottomBanner(true);
  ad_->bannerHeightChanged(90);
  EXPECT_DOUBLE_EQ(ad_->bannerHeight(), 90) << "the screen never writes the facade's height back";
  EXPECT_DOUBLE_EQ(screen_->bottomBannerHeight()->constant(), 50);
  EXPECT_DOUBLE_EQ(screen_->topBannerHeight()->constant(), 50);
  EXPECT_EQ(layout(), (Layout{-190, 0, 105, true}));
}

TEST_F(BannerAreaTest, AShownTopBannerIsLaidOutAgainOnAHeightReport) {
  simulator().setDefault(AdOutcome::fill());
  start({{"ads_banner_position", "top"}});
  runFor(1);
  ASSERT_FALSE(ad_->bannerHide());
  ad_->bannerHeightChanged(90);
  EXPECT_EQ(layout(), (Layout{-90, -125, 15, false}));

  // A shown top banner whose show is declined on re-layout still reads as shown.
  tesvane::BasicWallpapperViewController::setLeftMenuOpen(true);
  ad_->bannerHeightChanged(60);
  EXPECT_FALSE(ad_->bannerHide());
  tesvane::BasicWallpapperViewController::setLeftMenuOpen(false);
}

// The switch only keeps the screen from being the facade's delegate: the banner is still requested and
// received, but the screen hears nothing of it and its area stays hidden.
TEST_F(BannerAreaTest, WithAdsSwitchedOffTheBannerLoadsButTheScreenHearsNothing) {
  simulator().setDefault(AdOutcome::fill());
  start({{"ads_disabled", 1}});
  runFor(200);
  EXPECT_FALSE(ad_->delegate());
  ASSERT_TRUE(admobView());
  EXPECT_EQ(admobView()->superview(), screen_->bannerView());
  EXPECT_FALSE(simulator().requests().empty());
  EXPECT_TRUE(ad_->bannerAdsLoaded());
  EXPECT_TRUE(ad_->bannerHide());
}

TEST_F(BannerAreaTest, TheBannerComesBackWithTheApp) {
  simulator().setDefault(AdOutcome::fill());
  start();
  runFor(1);
  screen_->hideBottomBanner(true);
  auto& app = uikit::Application::sharedApplication();
  app.background();
  app.foreground();
  runFor(1);
  EXPECT_EQ(layout(), (Layout{0, -85, 15, false}));
}

// Through the screen, as the pager asks on every page: each promo page shows its own line, a promo page
// without a text the strip with an empty line, any other page no strip.
TEST_F(BannerAreaTest, ThePromoStripCoversTheScreensBannerArea) {
  start();
  screen_->showPromoText("First promo");
  auto strip = ad_->promoBanner()->strip();
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->superview(), screen_->bannerView());
  screen_->showPromoText("Second promo");
  EXPECT_EQ(ad_->promoBanner()->text(), "Second promo");
  EXPECT_EQ(screen_->promoText(), std::optional<std::string>("Second promo"));
  screen_->showPromoText(std::nullopt);
  EXPECT_TRUE(screen_->bannerView()->viewWithTag(tesvane::PromoBannerView::kTag));
  EXPECT_EQ(ad_->promoBanner()->text(), "") << "not the line of the promo before";
  EXPECT_FALSE(screen_->promoText());
  screen_->showPromoText("Third promo");
  screen_->removePromo();
  EXPECT_FALSE(screen_->bannerView()->viewWithTag(tesvane::PromoBannerView::kTag));
  EXPECT_FALSE(screen_->promoText());
}

}  // namespace shell_test
