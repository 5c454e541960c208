/*
 * Drives the host's notification commands against the simulated notification platform. A push
 * payload read from a JSON file goes to OneSignal, and it reaches the opened handler only once
 * permission is authorized; an unreadable or non-JSON file fails with an error. Pending and
 * delivered requests print under headers that carry their counts. Lines the notification service
 * wrote to its delivered file are listed, and a cut-off line is skipped. Each test writes into a
 * fresh temporary home and resets OneSignal before and after, so permission and handlers start
 * from nothing.
 */
#include "host/DriverNotifications.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/onesignal/OneSignal.h"
#include "platform/usernotifications/NotificationServiceHost.h"
#include "platform/usernotifications/UserNotificationCenter.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace {

// The fixture runs on the virtual clock, so runFor advances time without waiting, and every line
// the host prints through out_ lands in lines_.
class DriverNotificationsTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    home_ = std::make_unique<testing_support::TempHome>();
    // The reset comes after the home exists, so OneSignal starts at permission notDetermined;
    // TearDown resets it again before the home is removed.
    onesignal::OneSignal::resetForTesting();
  }
  void TearDown() override {
    onesignal::OneSignal::resetForTesting();
    home_.reset();
    VirtualClockTest::TearDown();
  }
  // Writes text to a file of that name in the temporary home and returns its full path; the
  // unnamed stream closes at the end of the statement, so the file is complete before the path is
  // used.
  std::string file(const std::string& name, const std::string& text) {
    auto path = std::filesystem::path(home_->path()) / name;
    std::ofstream(path) << text;
    return path.string();
  }
  std::vector<std::string> lines_;
  tesvane::host::DriverSink out_ = [this](const std::string& line) { lines_.push_back(line); };
  std::unique_ptr<testing_support::TempHome> home_;
};

TEST_F(DriverNotificationsTest, PushFromAPayloadFileReachesTheOpenedHandler) {
  std::vector<std::string> opened;
  onesignal::OneSignal::setNotificationOpenedHandler(
      [&](const onesignal::NotificationOpenedResult& r) { opened.push_back(r.launchURL.value_or("-")); });
  std::string error;
  // Not allowed yet: the system shows nothing, and the driver says so.
  const auto payload = file("p.json", R"({"launchURL":"tesvane://new"})");
  // This call returns true even though nothing is shown: reading and parsing succeeded, and the
  // refusal is reported as a printed line rather than as an error.
  ASSERT_TRUE(tesvane::host::deliverPushFromFile(payload, out_, error));
  runFor(0.1);
  EXPECT_TRUE(opened.empty());
  ASSERT_FALSE(lines_.empty());
  EXPECT_EQ(lines_.back(),
            "push not delivered: the user has not allowed notifications (permission notDetermined)");
  // Once settings allow notifications, the same file is delivered, and after the clock runs the
  // handler receives the payload's launchURL.
  onesignal::OneSignal::changePermissionInSettings(onesignal::NotificationPermission::authorized);
  ASSERT_TRUE(tesvane::host::deliverPushFromFile(payload, out_, error));
  runFor(0.1);
  EXPECT_EQ(opened, std::vector<std::string>{"tesvane://new"});

  // Both failures return false with error filled in and deliver nothing, so the handler's count
  // stays at one after the clock runs.
  EXPECT_FALSE(tesvane::host::deliverPushFromFile(file("bad.json", "{nope"), out_, error));
  EXPECT_NE(error.find("is not JSON"), std::string::npos) << error;
  EXPECT_FALSE(tesvane::host::deliverPushFromFile(home_->path() + "/missing.json", out_, error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
  runFor(0.1);
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(DriverNotificationsTest, ListsPendingAndDeliveredNotifications) {
  usernotifications::NotificationRequest r;
  r.identifier = "day7";
  r.content.body = "hello";
  r.content.badge = 1;
  // A 10 second interval keeps the request pending, so it appears under pending with its
  // identifier, body and badge, and delivered stays empty.
  r.trigger.timeInterval = 10;
  usernotifications::UserNotificationCenter::currentNotificationCenter().addNotificationRequest(r);
  tesvane::host::printNotifications(out_);
  ASSERT_GE(lines_.size(), 4u);
  EXPECT_EQ(lines_[0], "== pending (1)");
  EXPECT_NE(lines_[1].find("day7 at "), std::string::npos);
  EXPECT_NE(lines_[1].find("\"hello\" badge 1"), std::string::npos);
  EXPECT_EQ(lines_[2], "== delivered (0)");
}

TEST_F(DriverNotificationsTest, ListsWhatTheNotificationServiceDeliveredSkippingCutLines) {
  usernotifications::NotificationContent content;
  content.title = "Fresh";
  content.body = "New walls";
  content.badge = 2;
  // The second record is cut off in the middle of a key, as a partly written file would be; only
  // the complete p1 record is listed, and the header counts 1.
  std::ofstream(usernotifications::NotificationServiceHost::deliveredPath())
      << usernotifications::deliveredJson("p1", content) << "\n{\"identifier\":\"p2\",\"ti\n";
  tesvane::host::printServiceDeliveries(out_);
  EXPECT_EQ(lines_, (std::vector<std::string>{"== from the notification service (1)",
                                              "p1 \"Fresh\" \"New walls\" badge 2"}));
}

}  // namespace
