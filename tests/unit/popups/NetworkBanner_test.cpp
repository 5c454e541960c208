/*
 * Exercises the connection banner on the home wallpaper screen, driven by the reachability switch,
 * scripted host look-ups and the virtual clock. The fixture's helpers flip reachability and let
 * half a second pass. They also read the first label of the banner and the top edge of where the
 * banner is drawn. The tests follow the banner's kind, text, colour and the shared offline flag
 * through an outage and its recovery. They also cover throttled status checks, silence while
 * another screen is presented, a video notice that a connection change does not replace, and
 * per-device geometry.
 */
#include "PopupsFixture.h"
#include "platform/net/HostResolver.h"
#include "platform/net/Reachability.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/Label.h"

using namespace popups_test;
using tesvane::InternetAlertViewController;

namespace {

class NetworkBannerTest : public PopupsTest {
 protected:
  std::shared_ptr<tesvane::BasicWallpapperViewController> screen() const { return shell_->home; }
  // The reaction to a reachability change is not checked at once; advancing the virtual clock 0.5
  // s lets any scheduled work run before the caller asserts.
  void setConnection(bool on) {
    net::Reachability::setReachable(on);
    runFor(0.5);
  }
  // Gives the text of the first label among the banner's direct subviews, or an empty string when
  // there is no banner or no label, so a missing banner fails as a text mismatch rather than a
  // null dereference.
  std::string bannerText() const {
    auto banner = screen()->banner();
    if (!banner) return "";
    for (const auto& subview : banner->subviews()) {
      if (auto label = std::dynamic_pointer_cast<uikit::Label>(subview)) return label->text();
    }
    return "";
  }
  // Reads the presentation layer, so it reports where the banner is drawn mid- or post-animation
  // rather than its model frame. It needs a banner to exist.
  double bannerTop() const { return screen()->banner()->layer()->presentationLayer()->frame().origin.y; }
};

TEST_F(NetworkBannerTest, AnOutageShowsTheNoConnectionBannerUntilTheConnectionIsBack) {
  // A fresh screen starts with no banner at all.
  EXPECT_FALSE(screen()->banner());
  setConnection(false);
  ASSERT_TRUE(screen()->banner());
  EXPECT_EQ(screen()->currentBannerType(), tesvane::kBannerNoConnection);
  EXPECT_EQ(bannerText(), "No internet connection!");
  EXPECT_EQ(screen()->banner()->backgroundColor(), uikit::Color(234 / 255.0, 112 / 255.0, 11 / 255.0, 1));
  EXPECT_TRUE(InternetAlertViewController::offlineReported());
  EXPECT_TRUE(screen()->isBannerOnScreen());

  // Hiding while the outage stands keeps the banner.
  screen()->hideBanner();
  // A second after the hide request the banner is still up, because the outage has not ended.
  runFor(1);
  EXPECT_TRUE(screen()->isBannerOnScreen());

  runFor(1);
  setConnection(true);
  EXPECT_EQ(screen()->currentBannerType(), tesvane::kBannerConnected);
  EXPECT_EQ(bannerText(), "Connected to the internet!");
  EXPECT_FALSE(InternetAlertViewController::offlineReported());
  // The connected banner is still on screen 2.4 s after the connection returns and has left by 2.9
  // s.
  runFor(2.4);
  EXPECT_TRUE(screen()->isBannerOnScreen());
  runFor(0.5);
  EXPECT_FALSE(screen()->bannerIsVisible());
  EXPECT_EQ(bannerTop(), -80);  // 80 pt high on this 812-pt phone
}

TEST_F(NetworkBannerTest, ChecksWithinASecondAreThrottled) {
  // The look-up for this host is scripted to fail, so a check that reaches it reports no
  // connection.
  net::HostResolver::scriptAnswer("check.test", false);
  // The first check returns true; a second call immediately after returns false.
  EXPECT_TRUE(screen()->checkInternetStatus());
  EXPECT_FALSE(screen()->checkInternetStatus());
  runFor(0.5);
  // Within half a second the failed look-up has raised the no-connection banner.
  EXPECT_EQ(screen()->currentBannerType(), tesvane::kBannerNoConnection);
  // At 0.5 s the one-second window is still open, so this call is refused as well.
  EXPECT_FALSE(screen()->checkInternetStatus());
  runFor(0.6);
  // The result is the last look-up's answer.
  EXPECT_FALSE(screen()->checkInternetStatus());
}

TEST_F(NetworkBannerTest, NoBannerWhileAnotherScreenIsPresented) {
  // A plain view controller presented over the home screen blocks banners until it is dismissed.
  screen()->presentViewController(std::make_shared<uikit::ViewController>(), false);
  runFor(1);
  setConnection(false);
  // The outage raises no banner and sets no offline flag while the other screen is up.
  EXPECT_FALSE(screen()->banner());
  EXPECT_FALSE(InternetAlertViewController::offlineReported());
  screen()->dismissViewControllerAnimated(false);
  // Waiting 1.5 s puts the explicit check below outside any one-second window left by earlier
  // checks.
  runFor(1.5);
  screen()->checkInternetStatus();
  runFor(0.5);
  EXPECT_EQ(screen()->currentBannerType(), tesvane::kBannerNoConnection);
  EXPECT_TRUE(InternetAlertViewController::offlineReported());
}

TEST_F(NetworkBannerTest, TheVideoNoticeOutlivesAReturningConnection) {
  screen()->changeBannerStatus(tesvane::kBannerVideoUnavailable);
  runFor(0.5);
  EXPECT_EQ(bannerText(), "Video isn't available. Please try later");
  // The offline flag is set by hand, so the check can clear it without the banner kind being
  // touched.
  InternetAlertViewController::setOfflineReported(true);
  screen()->checkInternetStatus();
  runFor(5);
  // Five seconds on, the video notice is still the banner kind and still on screen, although the
  // check cleared the offline flag.
  EXPECT_EQ(screen()->currentBannerType(), tesvane::kBannerVideoUnavailable);
  EXPECT_TRUE(screen()->isBannerOnScreen());
  EXPECT_FALSE(InternetAlertViewController::offlineReported());

  // A kind beyond the four slides the banner in as it was.
  screen()->hideBanner();
  // The banner is hidden first, so the out-of-range kind below has something to bring back.
  runFor(1);
  screen()->changeBannerStatus(7);
  runFor(1);
  EXPECT_EQ(bannerText(), "Video isn't available. Please try later");
  EXPECT_TRUE(screen()->isBannerOnScreen());
}

TEST_F(NetworkBannerTest, BannerGeometryFollowsTheDevice) {
  const struct {
    uikit::UserInterfaceIdiom idiom;
    uikit::Size screen;
    double height;
    double labelOffset;
  } cases[] = {{uikit::UserInterfaceIdiom::phone, {375, 812}, 80, 15},
               {uikit::UserInterfaceIdiom::phone, {375, 667}, 50, 0},
               {uikit::UserInterfaceIdiom::phone, {414, 896}, 50, 0},
               {uikit::UserInterfaceIdiom::pad, {768, 1024}, 50, 0}};
  for (const auto& c : cases) {
    uikit::DeviceProfile profile;
    profile.idiom = c.idiom;
    profile.screenSize = c.screen;
    // A new controller is built after each profile is applied, so its banner is laid out for that
    // device.
    uikit::Device::currentDevice().applyProfile(profile);
    auto controller = std::make_shared<InternetAlertViewController>();
    controller->loadViewIfNeeded();
    controller->changeBannerStatus(tesvane::kBannerSlowConnection);
    runFor(0.5);
    const auto frame = controller->banner()->frame();
    EXPECT_EQ(frame.size.height, c.height);
    EXPECT_EQ(frame.size.width, c.screen.width);
    // The label is taken as the banner's first subview.
    auto label = std::dynamic_pointer_cast<uikit::Label>(controller->banner()->subviews().front());
    EXPECT_EQ(label->center().y, c.height / 2 + c.labelOffset);
    // The label spans 90% of the screen width, e.g. 337.5 pt on a 375-pt screen.
    EXPECT_NEAR(label->frame().size.width, c.screen.width * 0.9, 1e-3);
    EXPECT_EQ(label->text(), "Internet connection is slow! Pictures may load longer");
    EXPECT_EQ(controller->banner()->backgroundColor(),
              uikit::Color(127 / 255.0, 127 / 255.0, 127 / 255.0, 1));
  }
}

}  // namespace
