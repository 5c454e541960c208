/*
 * Builds and tears down the shared ads fixture. SetUp gives each test a temporary home, resets
 * every shared ad, analytics and settings singleton, sets unit IDs in the bundle, and shows a
 * window with a root controller and an unstarted catalogue. TearDown runs out pending timers
 * before releasing those objects and resetting the process again. The helpers read what the ad
 * simulator and analytics recorded.
 */
#include "AdsTest.h"

#include "ads/RewardedAd.h"
#include "catalogue/Logger.h"
#include "platform/amplitude/Amplitude.h"
#include "platform/applovin/MAFullscreenAd.h"
#include "platform/firebase/RemoteConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/unityads/UnityAds.h"
#include "support/RemoteConfigValues.h"

namespace ads_test {

using foundation::Value;

namespace {

constexpr const char* kApiKey = "0123456789abcdef0123456789abcdef";

// Called at the start and the end of every test, so no singleton state crosses tests.
void resetProcess() {
  admob::AdSimulator::shared().reset();
  admob::AdSimulator::shared().setLaunchSeedSource(nullptr);
  applovin::MARewardedAd::resetForTesting();
  unityads::UnityAds::resetForTesting();
  tesvane::RewardedAd::resetSharedForTesting();
  tesvane::Logger::resetForTesting();
  amplitude::Amplitude::instance().resetForTesting();
  firebase::RemoteConfig::remoteConfig().resetForTesting();
  foundation::Bundle::main().resetForTesting();
  foundation::UserDefaults::resetForTesting();
  uikit::Application::sharedApplication().resetForTesting();
}

}  // namespace

void AdsTest::SetUp() {
  VirtualClockTest::SetUp();
  home_ = std::make_unique<testing_support::TempHome>();
  resetProcess();
  auto& bundle = foundation::Bundle::main();
  bundle.setInfoValue("AdmobInterstitialUnitID", Value("ca-app-pub-0000000000000000/1111111111"));
  bundle.setInfoValue("AdmobRewardUnitID", Value("ca-app-pub-0000000000000000/2222222222"));
  bundle.setInfoValue("AdmobBannerUnitID", Value("ca-app-pub-0000000000000000/3333333333"));
  bundle.setInfoValue("ApplovinInterstitialUnitID", Value("0123456789abcdef"));
  bundle.setInfoValue("ApplovinRewardedUnitID", Value("fedcba9876543210"));
  bundle.setInfoValue("ApplovinBannerUnitID", Value("00112233445566aa"));
  // Events are sent at once: the analytics user is known.
  foundation::UserDefaults::standard().setString("ads-test-user", "LoggerOldKey2");
  // Resets analytics and initialises it again with the key, so the event list starts empty.
  clearEvents();

  catalogue_ = std::make_shared<tesvane::DataParseSingleton>();
  tesvane::DataParseSingleton::setSharedManagerForTesting(catalogue_);
  root_ = std::make_shared<uikit::ViewController>();
  window_ = std::make_shared<uikit::Window>();
  window_->setRootViewController(root_);
  window_->makeKeyAndVisible();
  // One virtual second lets the window's presentation settle before the test starts.
  runFor(1);
}

void AdsTest::TearDown() {
  // 100 virtual seconds let pending reloads and callbacks finish while the window still exists.
  runFor(100);
  window_.reset();
  root_.reset();
  tesvane::DataParseSingleton::setSharedManagerForTesting(nullptr);
  catalogue_.reset();
  resetProcess();
  // Pending tasks run before the home folder is removed.
  runUntilIdle();
  home_.reset();
  VirtualClockTest::TearDown();
}

void AdsTest::setRemote(const Value::Dictionary& values) {
  // An ASSERT inside this helper leaves only the helper, not the test that called it.
  ASSERT_TRUE(testing_support::activateRemoteValues(values));
}

std::vector<std::string> AdsTest::requests() {
  std::vector<std::string> out;
  for (const auto& line : simulator().requests()) {
    out.push_back(line.get("network").string() + " " + line.get("format").string());
  }
  return out;
}

std::vector<std::string> AdsTest::events(const std::string& property) {
  std::vector<std::string> out;
  for (const auto& event : amplitude::Amplitude::instance().sentEvents()) {
    std::string name = event.get("event_type").string();
    if (!property.empty()) {
      const auto value = event.get("event_properties").get(property);
      // Only string properties are appended. Others leave the bare event name.
      if (value.isString()) name += " " + property + "=" + value.string();
    }
    out.push_back(name);
  }
  return out;
}

void AdsTest::clearEvents() {
  amplitude::Amplitude::instance().resetForTesting();
  amplitude::Amplitude::instance().initializeApiKey(kApiKey);
}

std::shared_ptr<admob::FullScreenAdViewController> AdsTest::adOnScreen() const {
  // Null when nothing is presented, or when the top controller is not a full-screen ad.
  return std::dynamic_pointer_cast<admob::FullScreenAdViewController>(window_->topPresentedViewController());
}

}  // namespace ads_test
