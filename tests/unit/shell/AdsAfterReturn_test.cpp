// A full-screen ad that the return to the foreground takes off the screen ends as if the user had closed it:
// the networks report the dismissal, so the app reloads and runs its close steps once.
#include "ShellFixture.h"
#include "ads/AppLovinInterstitial.h"
#include "ads/InterstitialAd.h"
#include "ads/RewardedAd.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/SharingSingletone.h"
#include "platform/admob/AdSimulator.h"
#include "platform/admob/FullScreenAdViewController.h"
#include "platform/amplitude/Amplitude.h"
#include "platform/applovin/MAFullscreenAd.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/ActivityViewController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Window.h"
#include "platform/unityads/UnityAds.h"

namespace shell_test {

namespace {

using admob::AdOutcome;

class AdsAfterReturnTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    resetAds();
    // Events are sent at once: the analytics user is known.
    foundation::Bundle::main().setInfoValue("AmplitudeApiKey",
                                            foundation::Value("0123456789abcdef0123456789abcdef"));
    defaults().setString("ads-return-user", "LoggerOldKey2");
  }
  void TearDown() override {
    ShellTest::TearDown();
    resetAds();
    foundation::Bundle::main().setInfoValue("AmplitudeApiKey", std::nullopt);
  }
  static void resetAds() {
    admob::AdSimulator::shared().reset();
    applovin::MARewardedAd::resetForTesting();
    unityads::UnityAds::resetForTesting();
    tesvane::RewardedAd::resetSharedForTesting();
    amplitude::Amplitude::instance().resetForTesting();
  }
  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }
  static std::shared_ptr<admob::FullScreenAdViewController> adOnScreen() {
    auto window = uikit::Application::sharedApplication().keyWindow();
    return std::dynamic_pointer_cast<admob::FullScreenAdViewController>(
        window ? window->topPresentedViewController() : nullptr);
  }
  static int count(const std::string& event) {
    int n = 0;
    for (const auto& e : amplitude::Amplitude::instance().sentEvents())
      n += e.get("event_type").string() == event;
    return n;
  }
  static int requests(const std::string& network, const std::string& format) {
    int n = 0;
    for (const auto& r : admob::AdSimulator::shared().requests()) {
      n += r.get("network").string() == network && r.get("format").string() == format;
    }
    return n;
  }
  // A first run: the launch's own catalogue load brings no start ad over the screen.
  void launchFirstRun() {
    defaults().setInteger(0, "kAppRunCount");
    launch();
    layOut();
  }
  // The home screen presents the interstitial; it comes up and the user closes it.
  void showAndClose(tesvane::InterstitialAd& interstitial) {
    interstitial.presentFromRootViewController(app_->homeScreen());
    runFor(1);
    auto ad = adOnScreen();
    ASSERT_TRUE(ad);
    ad->close();
    runFor(1);
  }
  void leaveAndReturn() {
    auto& application = uikit::Application::sharedApplication();
    application.background();
    runFor(1);
    application.foreground();
    runFor(1);
  }
};

// The interstitial stands in for a rewarded video (its close unlocks the secret wallpaper) and is still up
// when the user leaves; on the return it is gone, its close steps ran once, and the next one comes and shows.
TEST_F(AdsAfterReturnTest, AnInterstitialTakenOffByTheReturnEndsAndTheNextOneShows) {
  for (const char* network : {"admob", "applovin"}) {
    SCOPED_TRACE(network);
    newProcess();
    resetAds();
    auto& simulator = admob::AdSimulator::shared();
    if (std::string(network) == "applovin") simulator.script("admob", "interstitial", "", AdOutcome::error());
    simulator.setDefault(AdOutcome::fill(0, 0));  // stays until it is taken off
    launchFirstRun();
    auto interstitial = catalogue_->interstitial();
    ASSERT_TRUE(interstitial);
    ASSERT_TRUE(interstitial->isReady());
    ASSERT_EQ(requests(network, "interstitial"), 1);
    // No start ad after the return either (the app skips it after an AdMob ad anyway): what is on screen
    // then is only what the test presents.
    catalogue_->setDisableNextInterstitialClose(true);
    std::vector<std::int64_t> unlocks;
    catalogue_->setResultBlock([&](std::int64_t r) { unlocks.push_back(r); });
    interstitial->setType(tesvane::InterstitialType::secretWallpaper);
    interstitial->presentFromRootViewController(app_->homeScreen());
    runFor(1);
    ASSERT_TRUE(adOnScreen());
    EXPECT_FALSE(interstitial->isReady());
    defaults().setInteger(1, "userSaves1");
    defaults().setInteger(4, "userReloads");
    const int asked = requests(network, "interstitial");

    leaveAndReturn();
    EXPECT_FALSE(adOnScreen());
    EXPECT_EQ(unlocks, std::vector<std::int64_t>{0}) << "the stand-in's close unlocks once";
    EXPECT_EQ(defaults().integerForKey("userSaves1"), 3);
    EXPECT_EQ(defaults().integerForKey("userReloads"), 34);
    EXPECT_EQ(count("close_ad"), 1);
    EXPECT_EQ(requests(network, "interstitial"), asked + 1) << "the next ad is asked for";
    EXPECT_TRUE(interstitial->isReady());

    // Nothing more comes of it later, and the next ad shows.
    runFor(60);
    EXPECT_EQ(count("close_ad"), 1);
    EXPECT_EQ(unlocks.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(showAndClose(*interstitial));
    EXPECT_EQ(count("close_ad"), 2);
    EXPECT_TRUE(interstitial->isReady());
  }
}

// A rewarded video taken off by the return ends unwatched: the catalogue hears the close once (no unlock),
// and the next secret wallpaper can ask for a video again.
TEST_F(AdsAfterReturnTest, ARewardedVideoTakenOffByTheReturnEndsUnwatched) {
  for (const char* network : {"admob", "applovin"}) {
    SCOPED_TRACE(network);
    newProcess();
    resetAds();
    auto& simulator = admob::AdSimulator::shared();
    if (std::string(network) == "applovin") simulator.script("admob", "rewarded", "", AdOutcome::error());
    simulator.setDefault(AdOutcome::fill(0, 0));
    launchFirstRun();
    std::vector<bool> loaded;
    std::vector<std::int64_t> unlocks;
    catalogue_->setRewardLoadingResultBlock([&](bool ok) { loaded.push_back(ok); });
    catalogue_->setResultBlock([&](std::int64_t r) { unlocks.push_back(r); });
    catalogue_->loadRewardedAd();
    runFor(1);
    auto rewarded = tesvane::RewardedAd::shared();
    ASSERT_TRUE(rewarded->isReady());
    rewarded->presentFromRootViewController(app_->homeScreen());
    runFor(1);
    ASSERT_TRUE(adOnScreen());

    leaveAndReturn();
    EXPECT_FALSE(adOnScreen());
    EXPECT_FALSE(rewarded->rewarded()) << "the close dropped the wrapper";
    EXPECT_FALSE(catalogue_->resultBlock()) << "the close reached the catalogue";
    runFor(60);
    EXPECT_TRUE(unlocks.empty()) << "nothing was watched";

    catalogue_->setRewardLoadingResultBlock([&](bool ok) { loaded.push_back(ok); });
    catalogue_->loadRewardedAd();
    runFor(1);
    EXPECT_EQ(loaded, (std::vector<bool>{true, true}));
    ASSERT_TRUE(rewarded->isReady());
  }
}

// The share sheet over the centre stack refuses the interstitial a screen wants at that moment: the refused
// ad is replaced, and after the user cancels the sheet, leaves and returns, later interstitials still come.
TEST_F(AdsAfterReturnTest, AnInterstitialTheShareSheetRefusesLeavesLaterOnesComing) {
  admob::AdSimulator::shared().setDefault(AdOutcome::fill(0, 0));
  launchFirstRun();
  auto interstitial = catalogue_->interstitial();
  ASSERT_TRUE(interstitial);
  ASSERT_TRUE(interstitial->isReady());
  // No start ad after the return: what is on screen then is only what the test presents.
  catalogue_->setDisableNextInterstitialClose(true);
  auto window = uikit::Application::sharedApplication().keyWindow();
  tesvane::SharingSingletone::sharedManager()->shareImage(
      uikit::Image::imageWithPixels(4, 4, std::vector<std::uint8_t>(64, 200)));
  runFor(1);
  auto sheet = std::dynamic_pointer_cast<uikit::ActivityViewController>(window->topPresentedViewController());
  ASSERT_TRUE(sheet);
  const int asked = requests("admob", "interstitial");

  interstitial->setType(tesvane::InterstitialType::favorite);
  interstitial->presentFromRootViewController(app_->homeScreen());
  runFor(1);
  EXPECT_EQ(window->topPresentedViewController(), sheet) << "the sheet stays; the ad never came up";
  EXPECT_EQ(requests("admob", "interstitial"), asked + 1) << "the refused ad is replaced";
  sheet->finish(std::nullopt);
  runFor(1);
  leaveAndReturn();
  runFor(200);

  ASSERT_TRUE(interstitial->isReady());
  ASSERT_NO_FATAL_FAILURE(showAndClose(*interstitial));
  EXPECT_EQ(count("close_ad"), 1);
  EXPECT_TRUE(interstitial->isReady()) << "and the one after it";
}

}  // namespace

}  // namespace shell_test
