// Every file the app keeps is replaced whole or not at all: on a full disk the old file stays and the
// failure is said, never reported as success.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "extensions/notification-service/NotificationService.h"
#include "platform/firebase/RemoteConfig.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/FileManager.h"
#include "platform/onesignal/OneSignal.h"
#include "platform/tracking/PermissionFile.h"
#include "platform/uikit/ExtensionContext.h"
#include "platform/usernotifications/NotificationServiceHost.h"
#include "platform/usernotifications/UserNotificationCenter.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace {

namespace fs = std::filesystem;
using foundation::FileManager;

// Every file under the home and its bytes.
std::map<std::string, std::string> filesUnder(const std::string& root) {
  // Walks the tree recursively and reads every regular file in binary. Comparing two snapshots
  // shows whether any file was created, removed or changed; directories alone are not compared.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// Resets the push, remote-config and notification-center singletons before each test. TearDown
// also lifts any write limit, so a test that stops midway cannot leave later tests on a full disk.
class FullDiskTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    onesignal::OneSignal::resetForTesting();
    firebase::RemoteConfig::remoteConfig().resetForTesting();
    usernotifications::UserNotificationCenter::currentNotificationCenter().resetForTesting();
  }
  void TearDown() override {
    FileManager::defaultManager().setWriteLimitForTesting(std::nullopt);
    firebase::RemoteConfig::remoteConfig().resetForTesting();
    usernotifications::UserNotificationCenter::currentNotificationCenter().resetForTesting();
    VirtualClockTest::TearDown();
  }
  testing_support::TempHome home_;
};

// Each writer writes version 1 with room to spare. It then writes version 2 twice, with no room
// and with 3 bytes of room, expecting the home to stay unchanged and both its own complaint and
// the system's no-space message on the console. Finally it writes version 3 once the limit is
// lifted.
TEST_F(FullDiskTest, EachFileWriterKeepsTheOldFileAndSaysSoWhenTheDiskIsFull) {
  auto service = std::make_shared<tesvane::NotificationService>();
  usernotifications::NotificationServiceHost host(service);
  uikit::ExtensionContext widget;
  std::vector<bool> handedOver;
  // complaint is a substring the writer must print to the console when its write fails.
  struct Writer {
    const char* name;
    std::function<void(int)> write;  // writes version n
    const char* complaint;
  };
  const std::vector<Writer> writers = {
      {"permission answer", [](int n) { tracking::PermissionFile("probe").write(n * 1111); },
       "could not keep the probe"},
      {"scheduled notifications",
       [](int n) {
         usernotifications::NotificationRequest request;
         request.identifier = "n" + std::to_string(n);
         request.content.body = "body " + std::to_string(n);
         request.trigger.timeInterval = 600;
         usernotifications::UserNotificationCenter::currentNotificationCenter().addNotificationRequest(
             request);
       },
       "could not keep the scheduled notifications"},
      {"remote configuration",
       [this](int n) {
         auto& config = firebase::RemoteConfig::remoteConfig();
         config.setServedDocument(R"({"probe":")" + std::to_string(n) + R"("})");
         config.fetchWithExpirationDuration(0, {});
         runUntilIdle();
       },
       "could not store the fetched values"},
      {"notification service deliveries",
       [&](int n) {
         // Delivers a push payload to the notification service extension. The custom i field
         // differs per version, so each delivery has something new to write.
         host.receive(usernotifications::requestFromPushPayload(
                          R"({"custom":{"i":"d)" + std::to_string(n) + R"("}})", "x"),
                      false);
         runUntilIdle();
       },
       "could not write"},
      {"widget outbox",
       [&](int n) {
         // Each open records whether the link was handed over. The widget writes versions 1, 2
         // (room 0), 2 (room 3) and 3, which yields the true, false, false, true checked at the
         // end.
         widget.openURL("tesvane://item/" + std::to_string(n), [&](bool ok) { handedOver.push_back(ok); });
       },
       "could not hand tesvane://item/"},
  };
  for (const auto& writer : writers) {
    SCOPED_TRACE(writer.name);
    writer.write(1);
    runUntilIdle();
    // Nothing at all fits, or the new copy fits only in part (every new copy is longer than 3 bytes).
    for (std::uint64_t room : {0u, 3u}) {
      SCOPED_TRACE(room);
      const auto before = filesUnder(home_.path());
      // Only the version-2 write runs under the limit. The limit is lifted before the comparisons
      // and before the version-3 write.
      FileManager::defaultManager().setWriteLimitForTesting(room);
      foundation::ConsoleCapture console;
      writer.write(2);
      runUntilIdle();
      FileManager::defaultManager().setWriteLimitForTesting(std::nullopt);
      EXPECT_EQ(filesUnder(home_.path()), before);
      EXPECT_TRUE(console.contains(writer.complaint));
      EXPECT_TRUE(console.contains("No space left on device"));
    }
    const auto before = filesUnder(home_.path());
    writer.write(3);
    runUntilIdle();
    // Proves the earlier failures left the writer able to write again, not merely silent.
    EXPECT_NE(filesUnder(home_.path()), before) << "written once there is room again";
  }
  EXPECT_EQ(handedOver, (std::vector<bool>{true, false, false, true}));
}

// appendWhole returns an error only on failure, so ASSERT_FALSE means the append succeeded. With 3
// bytes of room, the 7-byte "second\n" is refused whole with the code the test expects, and
// "third\n" then follows "first\n" directly.
TEST_F(FullDiskTest, AnAppendThatDoesNotFitLeavesNoPartOfItAndTheNextOneLandsWhole) {
  const std::string path = home_.path() + "/lines.txt";
  auto& files = FileManager::defaultManager();
  ASSERT_FALSE(files.appendWhole("first\n", path));
  files.setWriteLimitForTesting(3);
  auto error = files.appendWhole("second\n", path);
  files.setWriteLimitForTesting(std::nullopt);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, 640);
  ASSERT_FALSE(files.appendWhole("third\n", path));
  // takeAll returns the whole content and removes the file, so the second take finds nothing.
  EXPECT_EQ(files.takeAll(path), std::optional<std::string>("first\nthird\n"));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(files.takeAll(path));
}

// The app takes the outbox while widgets keep appending: every link is taken exactly once.
TEST_F(FullDiskTest, NoWidgetLinkIsLostWhileTheAppTakesTheOutbox) {
  // Four threads × 100 links give 400 links. They are numbered w*100+i, so no two threads share
  // one.
  constexpr int kWidgets = 4;
  constexpr int kLinks = 100;
  std::atomic<int> finished{0};
  std::vector<std::thread> widgets;
  for (int w = 0; w < kWidgets; ++w) {
    widgets.emplace_back([w, &finished] {
      uikit::ExtensionContext context;
      for (int i = 0; i < kLinks; ++i) context.openURL("tesvane://item/" + std::to_string(w * kLinks + i));
      ++finished;
    });
  }
  std::map<std::string, int> taken;
  auto take = [&taken] {
    for (const auto& link : uikit::ExtensionContext::takeOutbox()) ++taken[link];
  };
  while (finished < kWidgets) take();
  for (auto& thread : widgets) thread.join();
  take();
  // 400 distinct keys show no link was lost, and a count of 1 for each shows none was taken twice.
  EXPECT_EQ(taken.size(), static_cast<std::size_t>(kWidgets * kLinks));
  for (const auto& [link, times] : taken) EXPECT_EQ(times, 1) << link;
}

}  // namespace
