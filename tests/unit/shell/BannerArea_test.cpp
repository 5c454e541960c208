#include "ShellFixture.h"

namespace shell_test {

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

class BannerAreaTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    launch();
    screen_ = app_->homeScreen();
    ad_ = screen_->bannerAd();
  }
  Layout layout() const {
    return {screen_->bannerViewBottomConstraint()->constant(), screen_->topBannerViewConstraint()->constant(),
            screen_->yMenuConstraint()->constant(), ad_->bannerHide()};
  }
  std::shared_ptr<tesvane::BasicWallpapperViewController> screen_;
  std::shared_ptr<tesvane::BannerAreaAd> ad_;
};

TEST_F(BannerAreaTest, GuardedShowAndHideFollowTheTable) {
  // Default device: an iPhone with a notch, so a shown top area sits 35 pt lower.
  EXPECT_TRUE(ad_->bannerHide());
  screen_->showBottomBanner(true);  // before any banner has loaded
  EXPECT_EQ(layout(), (Layout{-50, 0, 15, false}));
  screen_->showBottomBanner(true);  // already shown: nothing
  EXPECT_EQ(layout(), (Layout{-50, 0, 15, false}));

  screen_->hideBottomBanner(true);  // keeps the menu constant
  EXPECT_EQ(layout(), (Layout{-150, 0, 15, true}));
  screen_->hideBottomBanner(false);  // already hidden: nothing
  EXPECT_EQ(layout(), (Layout{-150, 0, 15, true}));

  ad_->setBannerAdsLoaded(true);
  screen_->showBottomBanner(false);  // loaded, top area present
  EXPECT_EQ(layout(), (Layout{-50, -85, 15, false}));
  screen_->hideBottomBanner(false);
  EXPECT_EQ(layout(), (Layout{-150, 0, 105, true}));

  screen_->showBottomBannerWithoutChecks();
  EXPECT_EQ(layout(), (Layout{0, 0, 105, false}));
  screen_->hideBottomBannerWithoutChecks();
  EXPECT_EQ(layout(), (Layout{-50, -85, 105, true}));
  screen_->hideBottomBannerWithoutChecks();  // only when shown
  EXPECT_EQ(layout(), (Layout{-50, -85, 105, true}));
}

TEST_F(BannerAreaTest, TheGuardedShowStaysHiddenWhileTheMenuIsOpenOrASecretShows) {
  ad_->setBannerAdsLoaded(true);
  tesvane::BasicWallpapperViewController::setLeftMenuOpen(true);
  screen_->showBottomBanner(true);
  EXPECT_TRUE(ad_->bannerHide());
  tesvane::BasicWallpapperViewController::setLeftMenuOpen(false);
  screen_->bannerAdLoad();
  EXPECT_FALSE(ad_->bannerHide());
}

TEST_F(BannerAreaTest, AHeightReportLaysTheStateOutAgain) {
  screen_->bannerHeightChangedWithNewHeight(50);  // hidden bottom banner
  EXPECT_EQ(layout(), (Layout{-150, 0, 105, true}));
  EXPECT_DOUBLE_EQ(screen_->bottomBannerHeight()->constant(), 50);

  ad_->setIsTopBanner(true);
  ad_->setBannerAdsLoaded(true);
  screen_->showBottomBanner(true);
  screen_->bannerHeightChangedWithNewHeight(90);
  EXPECT_EQ(layout(), (Layout{-90, -125, 15, false}));
  EXPECT_DOUBLE_EQ(screen_->topBannerHeight()->constant(), 90);

  // A shown top banner whose show is declined on re-layout still reads as shown.
  tesvane::BasicWallpapperViewController::setLeftMenuOpen(true);
  screen_->bannerHeightChangedWithNewHeight(60);
  EXPECT_FALSE(ad_->bannerHide());
  tesvane::BasicWallpapperViewController::setLeftMenuOpen(false);
}

}  // namespace shell_test
