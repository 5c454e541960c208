/*
 * Parameterized tests that run each case against both secret-wallpaper overlay forms: the
 * code-built SecretWallpaperView and the nib-loaded SecretWallpaperViewV2. Each presses the
 * overlay's play button and follows the ad path for a ready rewarded video, one still loading, a
 * failed load that falls back to the interstitial, nothing to show, and no screen at all. An
 * unlock is checked from two sides that must agree: the widget group's showedRewardArray and the
 * catalogue's shown record. A rotation test checks which iPad overlay keeps the orientation
 * observer, and a pager test checks that an unlocked page loses its cover.
 */
#include "SaveFixture.h"
#include "ads/InterstitialAd.h"
#include "browsing/SecretWallpaperView.h"
#include "browsing/SecretWallpaperViewV2.h"
#include "catalogue/DeviceGlobals.h"
#include "catalogue/WallpaperRecord.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/TouchDispatcher.h"

using namespace save_test;
using admob::AdOutcome;
using admob::AdSimulator;

namespace {

enum class Form { first, second };

class SecretOverlayTest : public SaveTest, public testing::WithParamInterface<Form> {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    secret_ = std::make_shared<tesvane::WallpaperRecord>("Wallpapers", "secret1");
    secret_->setObject(foundation::Value(true), "isSecretWallpaper");
    // secret1 becomes the last secret wallpaper, the one any unlock in these tests applies to.
    catalogue_->setLastSecretWallpaperForTesting(secret_);
  }
  // The overlay of the form under test, over `host`'s view (none: in no screen at all).
  void place(const std::shared_ptr<uikit::ViewController>& host) {
    std::shared_ptr<uikit::View> overlay;
    if (GetParam() == Form::first) {
      auto first = tesvane::SecretWallpaperView::create(uikit::Rect{{0, 0}, {320, 568}});
      play_ = first->button();
      overlay = first;
    } else {
      auto second = tesvane::SecretWallpaperViewV2::loadFromNib();
      second->configure();
      play_ = second->button();
      overlay = second;
    }
    if (host) host->view()->addSubview(overlay);
    overlay_ = overlay;
  }
  void press() {
    // In a window, the tap goes through the touch dispatcher. With no window no touch can reach
    // the button, so its action is sent directly.
    if (overlay_->window()) {
      uikit::TouchDispatcher::shared().tap(play_);
    } else {
      play_->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
    }
  }
  void interstitialReady() {
    AdSimulator::shared().script("admob", "interstitial", "", AdOutcome::fill(0, 0));
    catalogue_->loadIntersititalAd();
    runFor(0.5);
    ASSERT_TRUE(catalogue_->interstitial()->isReady());
  }
  // Unlocked: in the widget's list and recorded as shown, so it is no longer the secret still to unlock.
  bool unlocked() const {
    auto group = foundation::UserDefaults::suite("group.tesvane.widget");
    auto ids = group->arrayForKey("showedRewardArray").value_or(foundation::Value::Array{});
    const bool listed = ids == foundation::Value::Array{foundation::Value("secret1")};
    const bool shown = catalogue_->isWallpapersShowed("secret1") && !secret_->isLastSecretUnviewedWallpaper();
    EXPECT_EQ(listed, shown) << "the widget's list and the shown record tell the same";
    return listed && shown;
  }

  tesvane::WallpaperRecordPtr secret_;
  std::shared_ptr<uikit::View> overlay_;
  std::shared_ptr<uikit::Button> play_;
};

TEST_P(SecretOverlayTest, AReadyVideoShowsAtOnceAndItsRewardUnlocks) {
  AdSimulator::shared().script("admob", "rewarded", "", AdOutcome::fill(0, 5));
  catalogue_->loadRewardedAd();
  runFor(0.5);
  place(shell_->home);
  press();
  runFor(0.5);
  ASSERT_TRUE(adOnScreen());
  EXPECT_EQ(adRequests("rewarded"), 1);
  EXPECT_EQ(firebaseEvents("secret_wallpaper_ad"), 1);
  // After the video is shown, no result block is left waiting on the catalogue.
  EXPECT_FALSE(catalogue_->resultBlock());
  runFor(6);  // the video plays to its end: reward, close
  EXPECT_FALSE(adOnScreen());
  EXPECT_TRUE(unlocked());
}

TEST_P(SecretOverlayTest, WhileAVideoLoadsFurtherTapsAreIgnoredThenItShows) {
  AdSimulator::shared().script("admob", "rewarded", "", AdOutcome::fill(2, 0));
  place(shell_->home);
  press();
  runFor(0.5);
  // The two presses during the load make no second request: the count stays at one.
  press();
  press();
  runFor(0.5);
  EXPECT_EQ(adRequests("rewarded"), 1);
  EXPECT_FALSE(adOnScreen());
  runFor(2);
  ASSERT_TRUE(adOnScreen());
  EXPECT_EQ(firebaseEvents("secret_wallpaper_ad"), 1);
  // Back to idle: the button takes touches again.
  EXPECT_TRUE(play_->isUserInteractionEnabled());
}

TEST_P(SecretOverlayTest, AFailedLoadFallsBackToTheInterstitialWhoseCloseUnlocks) {
  // No rewarded outcome is scripted, so the video load fails, ads_reward_failed is logged, and the
  // ready interstitial is shown in its place.
  interstitialReady();
  place(shell_->home);
  press();
  runFor(1);
  auto ad = adOnScreen();
  ASSERT_TRUE(ad);
  // The secret stays locked until the interstitial is closed.
  EXPECT_FALSE(unlocked());
  ad->close();
  runFor(1);
  EXPECT_TRUE(unlocked());
  EXPECT_EQ(firebaseEvents("ads_reward_failed"), 1);
}

TEST_P(SecretOverlayTest, WithNothingToShowTheBannerSaysSoForFiveSeconds) {
  place(shell_->home);
  press();
  runFor(1);
  EXPECT_FALSE(adOnScreen());
  // The banner reports the missing video and is expected to hide itself after five seconds.
  EXPECT_EQ(shell_->home->currentBannerType(), tesvane::kBannerVideoUnavailable);
  EXPECT_TRUE(shell_->home->bannerIsVisible());
  runFor(5);
  EXPECT_FALSE(shell_->home->bannerIsVisible());
  EXPECT_FALSE(unlocked());
}

TEST_P(SecretOverlayTest, WithoutAScreenNothingIsPresented) {
  interstitialReady();
  // With no host, press sends the action directly, and the test expects nothing to be presented
  // and no event or result block.
  place(nullptr);
  press();
  runFor(1);
  EXPECT_FALSE(adOnScreen());
  EXPECT_FALSE(catalogue_->resultBlock());
  EXPECT_EQ(firebaseEvents("secret_wallpaper_ad"), 0);
}

INSTANTIATE_TEST_SUITE_P(BothForms, SecretOverlayTest, testing::Values(Form::first, Form::second));

class SecretOverlayRotationTest : public SaveTest {
 protected:
  void TearDown() override {
    uikit::Device::currentDevice().applyProfile(uikit::DeviceProfile{});
    tesvane::DeviceGlobals::resetSharedForTesting();
    SaveTest::TearDown();
  }
};

TEST_F(SecretOverlayRotationTest, OnlyTheOverlayThatFollowsRotationDropsTheObserver) {
  uikit::DeviceProfile ipad;
  ipad.model = "iPad";
  ipad.idiom = uikit::UserInterfaceIdiom::pad;
  ipad.screenSize = {768, 1024};
  uikit::Device::currentDevice().applyProfile(ipad);
  tesvane::DeviceGlobals::resetSharedForTesting();
  // The device is rotated before any overlay exists, so the first overlay is created in landscape.
  uikit::Device::currentDevice().rotate(uikit::DeviceOrientation::landscapeLeft);
  const uikit::Rect frame{{0, 0}, {1024, 768}};
  auto first = tesvane::SecretWallpaperView::create(frame);
  ASSERT_TRUE(first->observesOrientation());
  // Created in landscape: the landscape constants start at half.
  EXPECT_TRUE(first->isLanscape());
  EXPECT_EQ(first->constraintsForLanscape().front()->constant(), 80);
  auto second = tesvane::SecretWallpaperView::create(frame);
  // A second overlay made while the first one observes takes no observer and keeps its landscape
  // constant at 160.
  EXPECT_FALSE(second->observesOrientation());
  EXPECT_EQ(second->constraintsForLanscape().front()->constant(), 160);
  shell_->home->view()->addSubview(second);
  second->removeFromSuperview();
  // The second one leaving keeps the first one's observer.
  EXPECT_TRUE(first->observesOrientation());
  uikit::Device::currentDevice().rotate(uikit::DeviceOrientation::portrait);
  runFor(0.1);
  EXPECT_FALSE(first->isLanscape());
  // Only the observing overlay follows the rotation to portrait, and its constant goes from 80 to
  // 160.
  EXPECT_EQ(first->constraintsForLanscape().front()->constant(), 160);
  shell_->home->view()->addSubview(first);
  first->removeFromSuperview();
  // Removing the observing overlay drops its observer, so the next new overlay takes one again.
  EXPECT_FALSE(first->observesOrientation());
  // The next overlay follows rotation again.
  EXPECT_TRUE(tesvane::SecretWallpaperView::create(frame)->observesOrientation());
}

// A page with the secret wallpaper loses its cover once the wallpaper is unlocked, by a rewarded video or by
// the interstitial that stands in for one.
TEST_F(SaveTest, AnUnlockedSecretPageShowsNoCover) {
  for (bool rewarded : {true, false}) {
    // The simulator is reset between rounds, and each round uses its own ids, so the first round's
    // state cannot make the second one pass.
    AdSimulator::shared().reset();
    auto secret = still(rewarded ? "secretR" : "secretI", {{"isSecretWallpaper", foundation::Value(true)}});
    catalogue_->setLastSecretWallpaperForTesting(secret);
    showPager({secret, still(rewarded ? "afterR" : "afterI")});
    auto cover = [&]() -> std::shared_ptr<uikit::View> {
      auto cell = pager_->collectionView()->returnVisibleCell();
      // The cover is the cell's subview tagged 999.
      return cell ? cell->viewWithTag(999) : nullptr;
    };
    auto overlay = std::dynamic_pointer_cast<tesvane::SecretWallpaperView>(cover());
    ASSERT_TRUE(overlay) << rewarded;
    ASSERT_TRUE(secret->isLastSecretUnviewedWallpaper());
    if (rewarded) {
      AdSimulator::shared().script("admob", "rewarded", "", AdOutcome::fill(0, 5));
      catalogue_->loadRewardedAd();
    } else {
      AdSimulator::shared().script("admob", "interstitial", "", AdOutcome::fill(0, 0));
      catalogue_->loadIntersititalAd();
    }
    runFor(0.5);
    overlay->button()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
    runFor(1);
    auto ad = adOnScreen();
    ASSERT_TRUE(ad) << rewarded;
    if (rewarded) {
      runFor(6);
    } else {
      ad->close();
      runFor(1);
    }
    EXPECT_FALSE(adOnScreen()) << rewarded;
    EXPECT_TRUE(catalogue_->isWallpapersShowed(secret->objectId())) << rewarded;
    EXPECT_FALSE(secret->isLastSecretUnviewedWallpaper()) << rewarded;
    // The layout pass lets the visible cell update after the unlock before the cover is checked.
    pager_->collectionView()->layoutIfNeeded();
    runFor(1);
    EXPECT_FALSE(cover()) << rewarded;
  }
}

}  // namespace
