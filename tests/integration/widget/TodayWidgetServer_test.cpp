/*
 * Drives the Today widget against the local server's demo catalogue and checks what it shows and
 * stores. SetUp moves the device home to the widget's container, clears defaults and the image
 * cache, fixes the locale to en_US and sets the wall clock to the seeding time, so release dates
 * are judged as at seeding. expectedIds works out from seed.json which three wallpapers a US
 * device should see. loadAndWait puts a fresh widget in a window and waits until those three are
 * showing. The last test spawns real widget processes that write the shared app group file while
 * this process appends unlocks to the same file.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "extensions/widget/TodayViewController.h"
#include "integration/parse/ParseServer.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/uikit/Window.h"

// Passed to posix_spawn so the widget processes inherit this process's environment.
extern char** environ;

namespace {

using foundation::Value;
using tesvane::TodayViewController;

// The widget against the local server's demo catalogue, on a wall clock standing at the seeding, in the
// widget's own container.
class TodayWidgetServerTest : public testing_support::ParseServerTest {
 protected:
  void SetUp() override {
    ParseServerTest::SetUp();
    foundation::DeviceHome::configure(home_.path(), "com.tesvane.app.widget");
    foundation::UserDefaults::resetForTesting();
    imagecache::ImageCache::sharedImageCache().resetForTesting();
    foundation::Locale::setCurrent(foundation::Locale("en_US"));
    seed_ = server_.seed();
    // The seed must record an ISO 8601 seeding time, or every release check would be judged
    // against the wrong clock.
    auto seededAt = foundation::Date::fromIso8601(seed_.get("seededAt").string());
    ASSERT_TRUE(seededAt);
    foundation::RunLoop::setWallClock(seededAt->timeIntervalSince1970());
  }
  void TearDown() override {
    // The window holds the widget, so it goes before the shared state the widget used is reset.
    window_.reset();
    foundation::Locale::setCurrent(std::nullopt);
    imagecache::ImageCache::sharedImageCache().resetForTesting();
    foundation::UserDefaults::resetForTesting();
    ParseServerTest::TearDown();
  }

  // What the demo catalogue holds for a US device: the ten newest released wallpapers, those allowed in the
  // US, the first three of them.
  std::vector<std::string> expectedIds() const {
    std::set<std::string> upcoming;
    const Value upcomingIds = seed_.get("upcoming");
    for (const auto& id : upcomingIds.array()) upcoming.insert(id.string());
    const Value limited = seed_.get("countryLimited");
    std::vector<std::string> released;
    // Walks ids in number order and stops after ten released ones; if only Wp00000002 were
    // upcoming, the ten would be Wp00000001 and Wp00000003 to Wp00000011.
    for (int n = 1; n <= seed_.get("size").integerValue() && released.size() < 10; ++n) {
      char id[16];
      std::snprintf(id, sizeof id, "Wp%08d", n);
      if (!upcoming.count(id)) released.push_back(id);
    }
    std::vector<std::string> shown;
    for (const auto& id : released) {
      const Value countries = limited.get(id);
      // No country list means the wallpaper is allowed everywhere; a list allows it only if it
      // names us, and any other value leaves it out.
      bool allowed = countries.isNull();
      if (countries.isArray()) {
        for (const auto& c : countries.array()) allowed = allowed || c.string() == "us";
      }
      // Keeps the first three allowed ids, in catalogue order.
      if (allowed && shown.size() < 3) shown.push_back(id);
    }
    return shown;
  }
  std::shared_ptr<TodayViewController> loadAndWait() {
    auto widget = std::make_shared<TodayViewController>();
    window_ = std::make_shared<uikit::Window>(uikit::Rect(0, 0, 359, 110));
    window_->setRootViewController(widget);
    window_->makeKeyAndVisible();
    const auto expected = expectedIds();
    // Waits until the third slot holds the last expected id and all three slots have an image, so
    // later checks see a finished load.
    EXPECT_TRUE(waitUntil([&] {
      return TodayViewController::slotObjectId(widget->img3()) == expected.back() &&
             widget->img1()->image() && widget->img2()->image() && widget->img3()->image();
    })) << "the widget never showed three wallpapers";
    return widget;
  }
  std::string secretShown() const {
    const auto expected = expectedIds();
    const Value secretIds = seed_.get("secret");
    // The first secret id among the three shown, or an empty string when none of them is secret.
    for (const auto& id : secretIds.array()) {
      if (std::find(expected.begin(), expected.end(), id.string()) != expected.end()) return id.string();
    }
    return {};
  }

  Value seed_;
  std::shared_ptr<uikit::Window> window_;
};

TEST_F(TodayWidgetServerTest, ShowsTheThreeNewestReleasedWallpapersAllowedHere) {
  auto widget = loadAndWait();
  const auto expected = expectedIds();
  ASSERT_EQ(expected.size(), 3u);
  std::vector<std::string> shown = {TodayViewController::slotObjectId(widget->img1()),
                                    TodayViewController::slotObjectId(widget->img2()),
                                    TodayViewController::slotObjectId(widget->img3())};
  EXPECT_EQ(shown, expected);
  auto stored = foundation::UserDefaults::standard().objectForKey(TodayViewController::kLastWigetData);
  ASSERT_TRUE(stored && stored->isArray());
  ASSERT_EQ(stored->array().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(stored->array()[i].get("id").string(), expected[i]);
    EXPECT_EQ(stored->array()[i].get("className").string(), "Wallpaper");
  }
  // The watch-size image of a wallpaper that is not secret came from the media server.
  EXPECT_EQ(widget->img1()->image()->pixelWidth(), 312);
  EXPECT_EQ(widget->img1()->image()->pixelHeight(), 390);
}

TEST_F(TodayWidgetServerTest, AnUnlockInTheAppShowsTheSecretWallpaperAtTheNextLoad) {
  const std::string secret = secretShown();
  ASSERT_FALSE(secret.empty()) << "the demo catalogue shows no secret wallpaper in the widget";
  const auto expected = expectedIds();
  // The index from 0 to 2 of the secret wallpaper's slot, so slotOf picks the same slot in each
  // new widget.
  const std::size_t slot = std::find(expected.begin(), expected.end(), secret) - expected.begin();
  auto slotOf = [slot](const std::shared_ptr<TodayViewController>& w) {
    return slot == 0 ? w->img1() : slot == 1 ? w->img2() : w->img3();
  };
  auto widget = loadAndWait();
  EXPECT_EQ(slotOf(widget)->image()->name(), TodayViewController::kSecretImageName);

  // The app's own handle on the app group, as its process opens it.
  auto group = foundation::UserDefaults::suite(TodayViewController::kAppGroup);
  // A second handle on the same database file, as the app would open it, so the widget has to pick
  // up the write from disk.
  auto app = foundation::UserDefaults::openFileForTesting(group->databasePath());
  app->setObject(Value(Value::Array{secret}), TodayViewController::kShowedRewardArray);
  app->synchronize();

  widget = loadAndWait();
  // The unlocked slot first needs its real image downloaded; it is then 312 pixels wide, not the
  // placeholder.
  EXPECT_TRUE(waitUntil([&] { return slotOf(widget)->image()->pixelWidth() == 312; }));
  EXPECT_NE(slotOf(widget)->image()->name(), TodayViewController::kSecretImageName);
}

TEST_F(TodayWidgetServerTest, TheAppAndWidgetProcessesWritingTheAppGroupLoseNothing) {
  const char* build = std::getenv("TESVANE_BUILD_DIR");
  ASSERT_TRUE(build && *build);
  // The widget host binary must exist under TESVANE_BUILD_DIR for processes to be spawned.
  const std::string exe = std::string(build) + "/host/tesvane-widget";
  ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
  const std::string script = home_.path() + "/quit.tvs";
  // Each spawned widget runs this script, which quits once its load is done.
  std::ofstream(script) << "quit\n";

  auto group = foundation::UserDefaults::suite(TodayViewController::kAppGroup);
  // Cleared first, so a true value at the end can only come from the spawned widgets.
  group->removeObjectForKey(TodayViewController::kWidgetKey);
  group->synchronize();

  // Widget processes start (each load sets its key) while this process, standing in for the app, keeps
  // appending unlocks the way the app does.
  std::vector<pid_t> widgets;
  for (int i = 0; i < 4; ++i) {
    std::vector<std::string> args = {exe,        "--home", home_.path(), "--settings", server_.envPath(),
                                     "--script", script};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    widgets.push_back(pid);
  }
  std::vector<std::string> appended;
  std::size_t running = widgets.size();
  std::vector<int> statuses;
  // Keeps going until every child has been reaped and at least twenty unlocks were appended. Each
  // round re-reads the file, appends unlockN and writes it back, so it overlaps the widgets' own
  // writes.
  while (running > 0 || appended.size() < 20) {
    group->synchronize();
    auto unlocked = group->arrayForKey(TodayViewController::kShowedRewardArray).value_or(Value::Array{});
    appended.push_back("unlock" + std::to_string(appended.size()));
    unlocked.emplace_back(appended.back());
    group->setObject(Value(std::move(unlocked)), TodayViewController::kShowedRewardArray);
    group->synchronize();
    for (auto& pid : widgets) {
      int status = 0;
      // WNOHANG polls without blocking, and a reaped pid is set to 0 so it is not waited for
      // again.
      if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
        statuses.push_back(status);
        pid = 0;
        --running;
      }
    }
  }
  // Each widget process must have exited normally with status 0.
  for (int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  // A fresh look at the file, as a third process would see it.
  auto reader = foundation::UserDefaults::openFileForTesting(group->databasePath());
  EXPECT_TRUE(reader->boolForKey(TodayViewController::kWidgetKey));
  auto stored = reader->arrayForKey(TodayViewController::kShowedRewardArray).value_or(Value::Array{});
  std::vector<std::string> ids;
  for (const auto& v : stored) ids.push_back(v.string());
  // Exact equality with every appended unlock, in order, so no widget write may drop or reorder
  // the app's entries.
  EXPECT_EQ(ids, appended);
  // The widget's snapshot went to its own container, not the app group.
  EXPECT_FALSE(reader->objectForKey(TodayViewController::kLastWigetData));
}

}  // namespace
