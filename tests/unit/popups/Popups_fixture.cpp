/*
 * Implements the popup fixture. SetUp first builds the persisted state of a user who has already
 * answered the first-run prompts, and takes the network offline. It then resets the shared
 * simulators, creates and registers the catalogue, and builds the shell's home screen, navigation
 * and drawer in a key window. TearDown drains the clock and releases these roughly in reverse
 * order. Helpers activate remote configuration, script the store look-up, find the popup on a
 * screen and tap its buttons by title.
 */
#include "PopupsFixture.h"

#include "firstrun/FirstRunFlow.h"
#include "platform/admob/AdSimulator.h"
#include "platform/firebase/RemoteConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HostResolver.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/parse/Config.h"
#include "platform/safari/SafariViewController.h"
#include "platform/storekit/StoreProductViewController.h"
#include "platform/uikit/ActivityOverlay.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/TouchDispatcher.h"
#include "support/OfflineServices.h"
#include "support/RemoteConfigValues.h"

namespace popups_test {

using foundation::Value;

void PopupsTest::SetUp() {
  // The clock base is set up first, since everything after it schedules work on the virtual clock.
  VirtualClockTest::SetUp();
  home_ = std::make_unique<testing_support::TempHome>();
  // Defaults are wiped before the two first-run keys are written, so no value survives from an
  // earlier test.
  foundation::UserDefaults::resetForTesting();
  // A user who answered the consent popup and saw the tutorial on an earlier run: the first-run popups
  // would otherwise cover the home screen and hold back other popups and ads.
  auto& defaults = foundation::UserDefaults::standard();
  defaults.setInteger(tesvane::FirstRunFlow::kConsentAllowed, "kConsentGDRP");
  defaults.setBool(true, "kShowTutorial");
  // goOffline returns the fake transport that answerStoreLookup scripts later.
  transport_ = testing_support::goOffline();
  foundation::Bundle::main().setInfoValue("AppStoreLookupURL", Value("http://store.test/lookup"));
  admob::AdSimulator::shared().reset();
  storekit::StoreProductViewController::resetForTesting();
  safari::SafariViewController::resetForTesting();
  uikit::ActivityOverlay::shared().reset();
  uikit::TouchDispatcher::shared().reset();
  auto& app = uikit::Application::sharedApplication();
  app.resetForTesting();
  uikit::Device::currentDevice().applyProfile(uikit::DeviceProfile{});
  // The offline flag is static, so each test starts it cleared.
  tesvane::InternetAlertViewController::setOfflineReported(false);

  catalogue_ = std::make_shared<tesvane::DataParseSingleton>();
  // The catalogue is registered as the shared manager before the shell and its screens are
  // created.
  tesvane::DataParseSingleton::setSharedManagerForTesting(catalogue_);

  shell_ = std::make_shared<TestShell>();
  shell_->home = std::make_shared<tesvane::BasicWallpapperViewController>();
  shell_->center = std::make_shared<uikit::NavigationController>(shell_->home);
  shell_->deck =
      std::make_shared<uikit::ViewDeckController>(shell_->center, std::make_shared<uikit::ViewController>());
  // The delegate is set before the window is attached to the shell.
  app.setDelegate(shell_);
  window_ = std::make_shared<uikit::Window>();
  shell_->setWindow(window_);
  window_->setRootViewController(shell_->deck);
  window_->makeKeyAndVisible();
  // Two seconds let the window's screens load and settle before a test begins.
  runFor(2);
}

void PopupsTest::TearDown() {
  // Ten seconds of virtual time run the pending timers and animations while the objects they touch
  // still exist.
  runFor(10);
  window_.reset();
  uikit::Application::sharedApplication().resetForTesting();
  shell_.reset();
  // The shared manager is cleared before the catalogue is released.
  tesvane::DataParseSingleton::setSharedManagerForTesting(nullptr);
  catalogue_.reset();
  uikit::ActivityOverlay::shared().reset();
  tesvane::InternetAlertViewController::setOfflineReported(false);
  testing_support::endOffline();
  foundation::UserDefaults::resetForTesting();
  // Queued work is drained before the temporary home is removed, and the clock base is torn down
  // last, mirroring SetUp.
  runUntilIdle();
  home_.reset();
  VirtualClockTest::TearDown();
}

void PopupsTest::setRemote(const Value::Dictionary& values) {
  auto& remote = firebase::RemoteConfig::remoteConfig();
  // The values are served as a JSON document; a zero expiration makes the fetch take it rather
  // than a cached one.
  remote.setServedDocument(Value(values).toJson());
  bool done = false;
  remote.fetchWithExpirationDuration(
      0, [&](firebase::RemoteConfigFetchStatus, std::optional<foundation::Error>) {
        // Activation runs inside the fetch completion; the fetch status and both errors are
        // ignored, and only completion is awaited.
        remote.activateWithCompletion([&](bool, std::optional<foundation::Error>) { done = true; });
      });
  // At most 100 idle rounds are run; the assertion fails if activation never completes.
  for (int i = 0; i < 100 && !done; ++i) runUntilIdle();
  ASSERT_TRUE(done);
}

void PopupsTest::answerStoreLookup(const std::string& body) {
  // Earlier answers are cleared, so only this call's answer applies. An empty body scripts a
  // failed request instead of a reply.
  transport_->removeAll();
  if (body.empty()) {
    transport_->failNext("store.test/lookup");
  } else {
    transport_->answer("store.test/lookup", net::FakeTransport::Answer::reply(body));
  }
}

std::string PopupsTest::storeAnswer(const std::string& version, std::int64_t trackId) {
  // For example, version "2.0" and id 5 produce
  // {"resultCount":1,"results":[{"version":"2.0","trackId":5}]}.
  return R"({"resultCount":1,"results":[{"version":")" + version + R"(","trackId":)" +
         std::to_string(trackId) + "}]}";
}

std::shared_ptr<tesvane::SplashWindow> PopupsTest::popupOn(
    const std::shared_ptr<uikit::ViewController>& screen) const {
  // Only direct subviews of the screen's view are searched, and the first SplashWindow is
  // returned.
  for (const auto& subview : screen->view()->subviews()) {
    if (auto popup = std::dynamic_pointer_cast<tesvane::SplashWindow>(subview)) return popup;
  }
  return nullptr;
}

std::shared_ptr<uikit::Button> PopupsTest::buttonTitled(const std::shared_ptr<uikit::View>& root,
                                                        const std::string& title) const {
  // A null root, such as the result of popupOn on an empty screen, yields null.
  if (!root) return nullptr;
  // Depth-first: the root is checked before its subviews, and the first button whose current title
  // matches wins.
  if (auto button = std::dynamic_pointer_cast<uikit::Button>(root);
      button && button->currentTitle() == title) {
    return button;
  }
  for (const auto& subview : root->subviews()) {
    if (auto found = buttonTitled(subview, title)) return found;
  }
  return nullptr;
}

bool PopupsTest::answerPopup(const std::string& title) {
  auto button = buttonTitled(popupOn(shell_->home), title);
  if (!button) return false;
  // Simulates a completed tap, then runs queued work until idle rather than advancing a fixed
  // amount of time.
  button->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  runUntilIdle();
  return true;
}

}  // namespace popups_test
