/*
 * Drives the notification service extension through the host that hands it push requests, on the
 * virtual clock. It checks what gets delivered, what reaches the push service's log and what the
 * console says. Each test gets a temporary home for the extension's bundle identifier, where the
 * host appends one line per delivery, and a fresh push-service log. One service instance handles
 * every request in a test.
 */
#include "extensions/notification-service/NotificationService.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Console.h"
#include "platform/onesignal/OneSignal.h"
#include "platform/usernotifications/NotificationServiceHost.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace {

using tesvane::NotificationService;
using usernotifications::NotificationServiceHost;
using usernotifications::requestFromPushPayload;

// One line per delivery; a missing file gives an empty list.
std::vector<std::string> deliveredLines() {
  std::ifstream in(NotificationServiceHost::deliveredPath());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool logHas(const std::vector<std::string>& log, const std::string& line) {
  for (const auto& l : log)
    if (l == line) return true;
  return false;
}

class NotificationServiceTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    onesignal::OneSignal::resetForTesting();
  }
  testing_support::TempHome home{"com.tesvane.app.notification-service"};
  std::shared_ptr<NotificationService> service = std::make_shared<NotificationService>();
};

TEST_F(NotificationServiceTest, PayloadsAreDeliveredOnceWithThePushOptionsApplied) {
  struct Case {
    const char* name;
    std::string payload;
    std::string identifier, title, body;
    std::optional<long> badge;
  };
  // Each case gives the payload and the expected identifier, title, body and badge. 'fallback' is
  // the identifier passed to requestFromPushPayload, expected whenever the payload offers no
  // usable string id.
  const std::vector<Case> cases = {
      {"options change the title",
       R"({"aps":{"alert":{"title":"Hi","body":"New"},"badge":2},"custom":{"i":"n1","ext":{"title":"Fresh"}}})",
       "n1", "Fresh", "New", 2},
      {"a plain alert text",
       R"({"aps":{"alert":"Just text"},"custom":{"i":"n2"}})",
       "n2",
       "",
       "Just text",
       {}},
      {"options of the wrong kind",
       R"({"aps":{"alert":{"title":"Hi","body":"B"}},"custom":{"i":"n3","ext":{"title":5,"body":["x"]}}})",
       "n3",
       "Hi",
       "B",
       {}},
      {"options that are not an object",
       R"({"aps":{"alert":{"title":"Hi"}},"custom":{"i":"n4","ext":"bad"}})",
       "n4",
       "Hi",
       "",
       {}},
      {"fields of the wrong kind",
       R"({"aps":{"alert":{"title":7},"badge":"many"},"custom":{"i":9}})",
       "fallback",
       "",
       "",
       {}},
      {"not JSON", "{\"aps\": ", "fallback", "", "", {}},
      {"not an object", "[1,2]", "fallback", "", "", {}},
  };
  foundation::ConsoleCapture console;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NotificationServiceHost host(service);
    // A fresh host per case but the same service, so anything left over from one request would
    // show in the next case's delivery.
    host.receive(requestFromPushPayload(c.payload, "fallback"), false);
    runUntilIdle();
    auto deliveries = host.deliveries();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_FALSE(host.faulted());
    EXPECT_EQ(deliveries[0].identifier, c.identifier);
    EXPECT_EQ(deliveries[0].content.title, c.title);
    EXPECT_EQ(deliveries[0].content.body, c.body);
    EXPECT_EQ(deliveries[0].content.badge, c.badge);
    // Every request, even an unreadable one, is reported to the push service under its identifier.
    EXPECT_TRUE(logHas(onesignal::OneSignal::log(), "extension-received " + c.identifier));
  }
  // One file line per case shows that no payload was written twice.
  EXPECT_EQ(deliveredLines().size(), cases.size());
  // The options of the wrong kind and the non-object payloads leave these two console messages.
  EXPECT_TRUE(console.contains("is not a string; left unchanged"));
  EXPECT_TRUE(console.contains("not a JSON object"));
}

TEST_F(NotificationServiceTest, TheTimeLimitAfterDeliveryTellsThePushServiceButDoesNotDeliverAgain) {
  NotificationServiceHost host(service, 30);
  host.receive(requestFromPushPayload(R"({"custom":{"i":"late"}})", "x"), true);
  ASSERT_EQ(host.deliveries().size(), 1u);
  // At 29 s the 30 s limit has not passed, so the expire entry must not be there yet.
  runFor(29);
  EXPECT_FALSE(logHas(onesignal::OneSignal::log(), "extension-expire late"));
  runFor(1);
  EXPECT_TRUE(logHas(onesignal::OneSignal::log(), "extension-expire late"));
  // Expiry after delivery reaches the push service but adds no second delivery or file line.
  EXPECT_EQ(host.deliveries().size(), 1u);
  EXPECT_FALSE(host.faulted());
  EXPECT_EQ(deliveredLines().size(), 1u);
}

TEST_F(NotificationServiceTest, OneInstanceHandlesRequestsInTurnAndTheTimeLimitWithoutARequestIsHarmless) {
  // Called with no request received, expiry logs nothing.
  service->serviceExtensionTimeWillExpire();
  EXPECT_TRUE(onesignal::OneSignal::log().empty());

  NotificationServiceHost host(service, 30);
  host.receive(requestFromPushPayload(R"({"custom":{"i":"a"}})", "x"), false);
  host.receive(requestFromPushPayload(R"({"custom":{"i":"b"}})", "x"), true);
  // Request a is delivered before b. The service keeps only the latest request, so the expiry
  // after 30 s is logged for b.
  runFor(30);
  auto deliveries = host.deliveries();
  ASSERT_EQ(deliveries.size(), 2u);
  EXPECT_EQ(deliveries[0].identifier, "a");
  EXPECT_EQ(deliveries[1].identifier, "b");
  EXPECT_EQ(service->receivedRequest->identifier, "b");
  EXPECT_TRUE(logHas(onesignal::OneSignal::log(), "extension-expire b"));
  EXPECT_FALSE(host.faulted());
}

// An extension that delivers on both entries: the host must notice the second call and not show it twice.
class TwiceDelivering : public usernotifications::NotificationServiceExtension {
 public:
  void didReceiveNotificationRequest(const usernotifications::NotificationRequest& request,
                                     ContentHandler handler) override {
    content = request.content;
    contentHandler = std::move(handler);
    // Delivers at once and again from the expiry hook, calling the same handler twice.
    contentHandler(content);
  }
  void serviceExtensionTimeWillExpire() override { contentHandler(content); }
  usernotifications::NotificationContent content;
  ContentHandler contentHandler;
};

TEST_F(NotificationServiceTest, TheHostFlagsASecondHandlerCall) {
  NotificationServiceHost host(std::make_shared<TwiceDelivering>(), 5);
  host.receive(requestFromPushPayload(R"({"custom":{"i":"dup"}})", "x"), true);
  runFor(5);
  // The host marks the second call as a fault and still shows the notification only once.
  EXPECT_TRUE(host.faulted());
  EXPECT_EQ(host.deliveries().size(), 1u);
  EXPECT_EQ(deliveredLines().size(), 1u);
}

}  // namespace
