/*
 * Sets up the shell fixture. SetUp makes a fresh home directory, empty defaults, an offline
 * transport and the default device. It marks consent and the tutorial as done, then calls
 * newProcess, which clears the singletons and installs a new catalogue as the shared manager.
 * launch creates the real delegate and starts the shared application; the other helpers then drive
 * the virtual clock and reach the home screen through app_. TearDown runs the clock on, then
 * undoes each shared setting. deepLinkChecks_ counts every call to the deep-link handler,
 * whichever of the two installed handlers makes it.
 */
#include "ShellFixture.h"

#include <functional>

#include "app/AppNotifications.h"
#include "app/DeepLinkManager.h"
#include "catalogue/DeviceGlobals.h"
#include "catalogue/DispatchQueue+Once.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "catalogue/Logger.h"
#include "firstrun/FirstRunFlow.h"
#include "platform/firebase/Analytics.h"
#include "platform/firebase/App.h"
#include "platform/firebase/RemoteConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HostResolver.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/parse/Config.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Window.h"
#include "support/OfflineServices.h"

namespace shell_test {

using foundation::Value;

void ShellTest::SetUp() {
  VirtualClockTest::SetUp();
  home_ = std::make_unique<testing_support::TempHome>();
  foundation::UserDefaults::resetForTesting();
  transport_ = testing_support::goOffline();
  useDevice(uikit::DeviceProfile{});
  firebase::Analytics::resetForTesting();
  tesvane::BasicWallpapperViewController::setDeepLinkHandler(
      [this](tesvane::BasicWallpapperViewController&) { ++deepLinkChecks_; });
  // A user who answered the consent popup and saw the tutorial on an earlier run: tests of other things
  // start without the first-run popups over the home screen.
  auto& defaults = foundation::UserDefaults::standard();
  // These are written before newProcess, so the launch reads them as an earlier run's answers; a
  // test that wants the consent popup and tutorial removes both keys before launching.
  defaults.setInteger(tesvane::FirstRunFlow::kConsentAllowed, "kConsentGDRP");
  defaults.setBool(true, "kShowTutorial");
  newProcess();
}

void ShellTest::newProcess() {
  // Only in-memory state goes; home_ and its files stay, so a later launch sees what the previous
  // process wrote to disk.
  app_.reset();
  uikit::Application::sharedApplication().resetForTesting();
  tesvane::DataParseSingleton::setSharedManagerForTesting(nullptr);
  tesvane::DispatchQueue::resetOnceTokensForTesting();
  tesvane::FirebaseAnalyticsSender::resetForTesting();
  tesvane::Logger::resetForTesting();
  firebase::App::resetForTesting();
  tesvane::BasicWallpapperViewController::setLeftMenuOpen(false);
  // Every process gets its own catalogue, and tests reach the same object through catalogue_.
  catalogue_ = std::make_shared<tesvane::DataParseSingleton>();
  tesvane::DataParseSingleton::setSharedManagerForTesting(catalogue_);
}

void ShellTest::TearDown() {
  // Running ten virtual seconds first lets timers and delayed work that the test started fire
  // while the app and catalogue still exist.
  runFor(10);
  uikit::Application::sharedApplication().resetForTesting();
  app_.reset();
  tesvane::DataParseSingleton::setSharedManagerForTesting(nullptr);
  catalogue_.reset();
  tesvane::AppNotifications::setCurrent(nullptr);
  tesvane::BasicWallpapperViewController::setDeepLinkHandler(nullptr);
  tesvane::BasicWallpapperViewController::setLeftMenuOpen(false);
  useDevice(uikit::DeviceProfile{});
  // Pairs with goOffline in SetUp.
  testing_support::endOffline();
  foundation::UserDefaults::resetForTesting();
  home_.reset();
  VirtualClockTest::TearDown();
}

std::shared_ptr<tesvane::AppDelegate> ShellTest::launch(const Value& options) {
  app_ = std::make_shared<tesvane::AppDelegate>();
  auto& app = uikit::Application::sharedApplication();
  app.setDelegate(app_);
  app.launch(options);
  // The launch installs the real check; count the checks while keeping it.
  tesvane::BasicWallpapperViewController::setDeepLinkHandler(
      [this](tesvane::BasicWallpapperViewController& screen) {
        ++deepLinkChecks_;
        tesvane::DeepLinkManager::shared()->checkDeepLinkWithViewController(screen);
      });
  // One virtual second lets the launch's queued work run before the caller inspects app_.
  runFor(1);
  return app_;
}

void ShellTest::useDevice(const uikit::DeviceProfile& profile) {
  uikit::Device::currentDevice().applyProfile(profile);
  // The shared globals are reset after the profile is applied, so they are rebuilt from the new
  // device.
  tesvane::DeviceGlobals::resetSharedForTesting();
}

std::shared_ptr<tesvane::WallpaperRecords> ShellTest::setCurrentList(int count, const std::string& prefix) {
  auto list = std::make_shared<tesvane::WallpaperRecords>();
  for (int i = 0; i < count; ++i) {
    // Ids are the prefix plus the index; for example, count 3 with "w" gives w0, w1 and w2, with
    // no other fields.
    list->push_back(std::make_shared<tesvane::WallpaperRecord>("Wallpaper", prefix + std::to_string(i)));
  }
  catalogue_->setCurrentWallpappers(list);
  return list;
}

void ShellTest::postImagesLoaded(bool toTop) {
  foundation::NotificationCenter::defaultCenter().postNotificationName(tesvane::kImagesLoadedNotification,
                                                                       Value(toTop));
  // Waiting for idle lets the notification's observers finish before the caller inspects the
  // screen.
  runUntilIdle();
}

void ShellTest::layOut() {
  if (auto window = app_->window()) window->layoutIfNeeded();
  if (auto home = app_->homeScreen()) {
    home->view()->layoutIfNeeded();
    if (auto list = home->collectionView()) list->layoutIfNeeded();
  }
  runUntilIdle();
}

std::shared_ptr<tesvane::TutorialView> ShellTest::tutorialOnScreen() const {
  // A std::function lets the lambda call itself; the search is depth-first and returns the first
  // match in subview order.
  std::function<std::shared_ptr<tesvane::TutorialView>(const std::shared_ptr<uikit::View>&)> find =
      [&](const std::shared_ptr<uikit::View>& v) -> std::shared_ptr<tesvane::TutorialView> {
    if (auto t = std::dynamic_pointer_cast<tesvane::TutorialView>(v)) return t;
    for (const auto& sub : v->subviews()) {
      if (auto t = find(sub)) return t;
    }
    return nullptr;
  };
  auto window = app_ ? app_->window() : nullptr;
  // Null when nothing has launched or the app has no window.
  return window ? find(window) : nullptr;
}

}  // namespace shell_test
