/*
 * Implements the start-up fixture. SetUp starts the catalogue process against kServer, pins the
 * default time zone to GMT, installs an empty fake server, resets the shared services, builds the
 * catalogue and puts a root screen in a key window. TearDown first lets pending work run out, then
 * undoes these steps roughly in reverse. The helpers read the fake server's call log, seed the
 * cached catalogue, and build Parse-style dates relative to the virtual clock.
 */
#include "StartupFixture.h"

#include "app/AppNotifications.h"
#include "app/NotificationAlertScreen.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/ResourcePreloader.h"
#include "catalogue/WallpaperRecord.h"
#include "platform/consent/ConsentInformation.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/onesignal/OneSignal.h"
#include "platform/tracking/LocationManager.h"
#include "platform/uikit/ActivityOverlay.h"
#include "platform/uikit/Application.h"
#include "platform/usernotifications/UserNotificationCenter.h"

namespace startup_test {

using foundation::Value;

namespace {
// Puts the shared push, consent, notification, location, alert, notification-routing, preloader,
// badge and overlay state back to a blank start. It runs in SetUp and again in TearDown, so a test
// neither inherits this state nor leaves it behind.
void resetServices() {
  onesignal::OneSignal::resetForTesting();
  consent::ConsentInformation::sharedInstance().resetForTesting();
  usernotifications::UserNotificationCenter::currentNotificationCenter().resetForTesting();
  tracking::LocationManager::resetForTesting();
  tesvane::NotificationAlertScreen::resetForTesting();
  tesvane::AppNotifications::setCurrent(nullptr);
  tesvane::ResourcePreloader::setSharedForTesting(nullptr);
  uikit::Application::sharedApplication().setApplicationIconBadgeNumber(0);
  uikit::ActivityOverlay::shared().reset();
}
}  // namespace

void StartupTest::SetUp() {
  VirtualClockTest::SetUp();
  startProcess("app-id", "client-key", kServer);
  foundation::TimeZone::setDefault(foundation::TimeZone::gmt());
  // The server is kept so that callCount can read its log and TearDown can uninstall it.
  server_ = installEmptyServer();
  resetServices();
  createCatalogue();
  screen_ = std::make_shared<uikit::ViewController>();
  window_ = std::make_shared<uikit::Window>();
  window_->setRootViewController(screen_);
  window_->makeKeyAndVisible();
}

void StartupTest::TearDown() {
  // Runs two minutes of virtual time before the window and services go away, so callbacks the test
  // scheduled fire while their objects still exist.
  runFor(120);
  window_.reset();
  screen_.reset();
  uikit::Application::sharedApplication().resetForTesting();
  resetServices();
  stopProcess();
  server_->uninstall();
  server_.reset();
  // Passing nullopt clears the GMT override set in SetUp.
  foundation::TimeZone::setDefault(std::nullopt);
  VirtualClockTest::TearDown();
}

std::size_t StartupTest::callCount(const std::string& path) const {
  std::size_t n = 0;
  // Only exact path equality counts, so a path with anything appended counts as a different path.
  for (const auto& call : server_->log()) n += call.path == path ? 1 : 0;
  return n;
}

void StartupTest::cacheRecords(std::size_t count) {
  auto records = std::make_shared<tesvane::WallpaperRecords>();
  for (std::size_t i = 0; i < count; ++i) {
    const Value::Dictionary data{
        {"order", Value(static_cast<std::int64_t>(i))},
        {"availableFrom", Value(foundation::Date::now().dateByAddingTimeInterval(-86400 * 30))},
        {"ipadRetina_RU", Value("http://media.test/w/w" + std::to_string(i) + ".jpg")}};
    records->push_back(std::make_shared<tesvane::WallpaperRecord>("Wallpaper", "w" + std::to_string(i),
                                                                  foundation::Date::now(), data));
  }
  // Both the in-memory list and its saved copy under the versioned key are set, so code reading
  // either one sees the same records.
  catalogue_->setAllWallpapers(records);
  foundation::UserDefaults::standard().setObject(tesvane::DataParseSingleton::convertArray(*records),
                                                 tesvane::DataParseSingleton::versionedKey("kSaveAll_%@"));
}

// Follows Parse's date encoding: a dictionary with __type Date and an ISO 8601 string. For
// example, serverDate(-60) is one minute before the virtual now.
Value StartupTest::serverDate(double offset) {
  return Value::Dictionary{{"__type", "Date"},
                           {"iso", foundation::Date::now().dateByAddingTimeInterval(offset).iso8601()}};
}

}  // namespace startup_test
