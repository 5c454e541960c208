/*
 * Drives the configuration refresh chain against the seeded local server and checks both of its
 * outcomes. SetUp builds the catalogue and waits for the promotional entries. It then roots a
 * plain view controller in a key window and gives the refresh a provider that returns that
 * controller, so any alert the refresh presents can be read back through presentedViewController.
 * One test runs the remote-config update outside the seeded window; the other moves the wall clock
 * inside the window and follows the countdown alert to the load at zero.
 */
#include <gtest/gtest.h>

#include "CatalogueServer.h"
#include "app/ConfigurationRefresh.h"
#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/parse/Config.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace testing_support {
namespace {

using tesvane::ConfigurationRefresh;

// The refresh chain against the seeded server configuration: version 1 and a window that ended two days
// before the seeding moment.
class StartupChainTest : public CatalogueServerTest {
 protected:
  void SetUp() override {
    CatalogueServerTest::SetUp();
    createCatalogue();
    // The launch asks for the promotional entries before any catalogue load.
    catalogue_->loadPromoWallpapers();
    ASSERT_TRUE(waitUntil([&] { return catalogue_->promoWallpapers() != nullptr; }));
    presenter_ = std::make_shared<uikit::ViewController>();
    window_ = std::make_shared<uikit::Window>();
    window_->setRootViewController(presenter_);
    window_->makeKeyAndVisible();
    refresh_ = ConfigurationRefresh::make([this] { return presenter_; });
  }
  // The refresh is released before the window it presents into, and the shared application is
  // reset before the base fixture tears the server down.
  void TearDown() override {
    refresh_.reset();
    window_.reset();
    uikit::Application::sharedApplication().resetForTesting();
    CatalogueServerTest::TearDown();
  }
  // The seeded window's bounds, read from the server.
  std::pair<double, double> seededWindow() {
    std::shared_ptr<parse::Config> config;
    bool answered = false;
    parse::Config::getConfigInBackgroundWithBlock([&](auto c, auto) {
      config = c;
      answered = true;
    });
    EXPECT_TRUE(waitUntil([&] { return answered; }));
    // With no answer the pair is {0, 0}, so the caller's start + 20 < end assertion fails instead
    // of reading a null config.
    if (!config) return {0, 0};
    return {config->objectForKey("startUpdateTime")->ifDate()->timeIntervalSince1970(),
            config->objectForKey("endUpdateTime")->ifDate()->timeIntervalSince1970()};
  }
  std::shared_ptr<uikit::AlertController> shownAlert() const {
    return std::dynamic_pointer_cast<uikit::AlertController>(presenter_->presentedViewController());
  }

  std::shared_ptr<uikit::ViewController> presenter_;
  std::shared_ptr<uikit::Window> window_;
  std::shared_ptr<ConfigurationRefresh> refresh_;
};

TEST_F(StartupChainTest, OutsideTheWindowARaisedVersionClearsTheCacheAndTheCatalogueLoads) {
  auto& defaults = foundation::UserDefaults::standard();
  const std::string saveAll = tesvane::DataParseSingleton::versionedKey("kSaveAll_%@");
  // Both versioned keys get the sentinel "stale", so the test can tell afterwards whether the
  // refresh cleared or replaced them.
  defaults.setString("stale", saveAll);
  defaults.setString("stale", tesvane::DataParseSingleton::versionedKey("lastUpdate_%@"));
  refresh_->updateFirRemoteConfig();
  ASSERT_TRUE(waitUntil([&] { return !loadedNotifications.empty(); }));
  EXPECT_EQ(defaults.integerForKey("lastDictionaryVersion"), 1);
  for (const auto& key : {saveAll, tesvane::DataParseSingleton::versionedKey("lastUpdate_%@")}) {
    auto value = defaults.objectForKey(key);
    // A key passes when it is gone or holds anything other than the exact string "stale".
    EXPECT_FALSE(value && value->isString() && value->string() == "stale") << key;
  }
  EXPECT_FALSE(shownAlert());
  ASSERT_TRUE(catalogue_->allWallpapers());
  EXPECT_FALSE(catalogue_->allWallpapers()->empty());
}

TEST_F(StartupChainTest, InsideTheWindowTheCountdownRunsAndTheCatalogueLoadsAtZero) {
  const auto [start, end] = seededWindow();
  // The window must be longer than 20 seconds so that end - 10 lies inside it. For example, with
  // start 0 and end 100 the clock is set to 90, ten seconds before the end.
  ASSERT_LT(start + 20, end);
  foundation::RunLoop::setWallClock(end - 10);
  refresh_->startUpdateDictionary();
  ASSERT_TRUE(waitUntil([&] { return shownAlert() != nullptr; }));
  auto alert = shownAlert();
  EXPECT_EQ(alert->title(), "Maintenance");
  runFor(1);
  // After one second of virtual time, fewer than ten seconds remain, so the countdown text must
  // contain " 00:00:0".
  EXPECT_NE(alert->message().find(" 00:00:0"), std::string::npos) << alert->message();
  EXPECT_TRUE(loadedNotifications.empty()) << "no catalogue load inside the window";
  ASSERT_TRUE(waitUntil([&] { return !loadedNotifications.empty(); }, 30));
  // Once the catalogue has loaded at zero, the refresh no longer holds a timer or an alert.
  EXPECT_FALSE(refresh_->timer());
  EXPECT_FALSE(refresh_->alert());
}

}  // namespace
}  // namespace testing_support
