/*
 * Exercises the driver's watch commands over a scoped watch-connectivity session whose phone side
 * is the Phone delegate. send, which expects a reply, and post both reach the phone exactly as
 * written. reply scripts the watch's next answer, reachable switches whether messages go at all,
 * and log lists both directions. Command lines pass through DriverCommandParser first, so parse
 * errors and usage messages are checked as well. A newly installed watch app answers list requests
 * with empty lists until a scripted reply replaces one answer.
 */
#include "host/DriverWatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/DriverCommandParser.h"
#include "platform/watchconnectivity/Session.h"
#include "support/ScopedWatchSession.h"
#include "support/VirtualClockTest.h"
#include "watch/RequestType.h"
#include "watch/WatchMessage.h"

namespace {

using foundation::Value;
using watchconnectivity::Session;

// The phone side of the session for these tests: it answers every request with {"ok": true}.
struct Phone : watchconnectivity::SessionDelegate {
  // Each message the phone got, as JSON, with " +reply" added when the sender waited for an
  // answer; the tests compare against this order.
  std::vector<std::string> received;
  void didReceiveMessage(const std::shared_ptr<Session>&, const watchconnectivity::Dictionary& m) override {
    received.push_back(Value(m).toJson());
  }
  void didReceiveMessage(const std::shared_ptr<Session>&, const watchconnectivity::Dictionary& m,
                         watchconnectivity::ReplyHandler reply) override {
    received.push_back(Value(m).toJson() + " +reply");
    // Answering every request lets the watch's send complete, and the log then shows this answer
    // as "phone replied".
    reply({{"ok", Value(true)}});
  }
};

class DriverWatchTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    // The delegate is set before activation, and runUntilIdle lets activation finish, so the first
    // command already meets an active session.
    session_->setDelegate(phone_);
    session_->activateSession();
    runUntilIdle();
  }
  void TearDown() override {
    // Moving past the default reply timeout lets any request still waiting for an answer time out
    // inside the test, before the clock is torn down.
    runFor(Session::kDefaultReplyTimeout + 1);
    VirtualClockTest::TearDown();
  }
  // Follows the driver's own path: parse the line, report a parse failure as the error without
  // touching the session, otherwise run the watch command and drain the run loop so that messages
  // and replies are delivered before returning.
  bool run(const std::string& line, std::string& error) {
    auto parsed = tesvane::host::DriverCommandParser::parse(line);
    if (!parsed.command) {
      error = parsed.error;
      return false;
    }
    const bool ok = tesvane::host::watchCommand(parsed.command->text, out_, error);
    runUntilIdle();
    return ok;
  }

  testing_support::ScopedWatchSession scoped_;
  // Members initialize in declaration order, so scoped_ has to come before session_, which is
  // taken from it.
  std::shared_ptr<Session> session_ = scoped_.session();
  std::shared_ptr<Phone> phone_ = std::make_shared<Phone>();
  std::vector<std::string> lines_;
  std::function<void(const std::string&)> out_ = [this](const std::string& l) { lines_.push_back(l); };
};

TEST_F(DriverWatchTest, TheWatchSendsJsonAsWrittenAndTheLogShowsBothSides) {
  std::string error;
  // toJson writes keys sorted, so {"request": 3, "1": ""} is received as {"1":"","request":3}.
  ASSERT_TRUE(run(R"(watch send {"request": 3, "1": ""})", error)) << error;
  ASSERT_TRUE(run(R"(watch post {"request": 2, "data": 5})", error)) << error;
  EXPECT_EQ(phone_->received,
            (std::vector<std::string>{R"({"1":"","request":3} +reply)", R"({"data":5,"request":2})"}));
  // The scripted reply answers the phone's next request; the log shows it as one line pairing the
  // phone's question with the watch's answer.
  ASSERT_TRUE(run(R"(watch reply {"data": ["a"]})", error)) << error;
  std::string phoneSide;
  session_->sendMessage(
      {{"request", Value(3)}}, [&](watchconnectivity::Dictionary r) { phoneSide = Value(r).toJson(); },
      nullptr);
  runUntilIdle();
  EXPECT_EQ(phoneSide, R"({"data":["a"]})");
  lines_.clear();
  ASSERT_TRUE(run("watch log", error)) << error;
  // The header counts four entries: the two watch messages, the phone's reply to the first, and
  // the exchange the phone started.
  EXPECT_EQ(lines_,
            (std::vector<std::string>{"== watch (4)", R"(watch sent {"1":"","request":3})",
                                      R"(phone replied {"ok":true})", R"(watch sent {"data":5,"request":2})",
                                      R"(phone asked {"request":3} -> watch replied {"data":["a"]})"}));
}

TEST_F(DriverWatchTest, MistakesAreReportedAndAnUnreachableWatchSendsNothing) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Each line fails either in parsing or in the watch command; only the presence of the expected
  // phrase in the error is checked.
  for (const Case& c :
       {Case{"watch", "usage: watch"}, Case{"watch jump", "usage: watch"},
        Case{"watch send [1, 2]", "a JSON object"}, Case{"watch send {\"request\": ", "a JSON object"},
        Case{"watch reachable maybe", "usage: watch"}, Case{"watch log now", "usage: watch"}}) {
    SCOPED_TRACE(c.line);
    std::string error;
    EXPECT_FALSE(run(c.line, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::string error;
  ASSERT_TRUE(run("watch reachable off", error));
  // With the watch unreachable, send fails and the phone receives nothing.
  EXPECT_FALSE(run(R"(watch send {"request": 1})", error));
  EXPECT_NE(error.find("cannot be reached"), std::string::npos);
  EXPECT_TRUE(phone_->received.empty());

  // A request the phone cannot read still goes, with a line that lists the requests.
  ASSERT_TRUE(run("watch reachable on", error));
  lines_.clear();
  // A string request value is still sent, and the phone gets exactly one message, but the first
  // printed line warns and lists the requests by raw value and name, such as 3
  // getCurrentWallpapers.
  ASSERT_TRUE(run(R"(watch send {"request": "currentList"})", error)) << error;
  ASSERT_FALSE(lines_.empty());
  EXPECT_NE(lines_.front().find("the phone will not read this message"), std::string::npos) << lines_.front();
  EXPECT_NE(lines_.front().find("3 getCurrentWallpapers"), std::string::npos) << lines_.front();
  EXPECT_EQ(phone_->received.size(), 1u);
  EXPECT_NE(tesvane::host::DriverCommandParser::usage().find("13 unlockSecretWallpaper"), std::string::npos);
  // The help's list is the watch link's own.
  const auto& names = tesvane::host::watchRequestNames();
  // Raw values run from 1 to the number of names. One past the end must not convert, and each
  // value in range must map to the name at index raw - 1, so the help's list stays in step with
  // RequestType.
  for (std::int64_t raw = 1; raw <= static_cast<std::int64_t>(names.size()) + 1; ++raw) {
    auto request = tesvane::requestTypeFromRawValue(raw);
    ASSERT_EQ(request.has_value(), raw <= static_cast<std::int64_t>(names.size())) << raw;
    if (request) {
      EXPECT_EQ(names[static_cast<std::size_t>(raw - 1)], tesvane::requestTypeName(*request));
    }
  }
}

// What the phone asks a watch whose app was just installed: the lists come back empty but readable (the phone
// keeps its own and says nothing), the rest with an empty dictionary, until the driver scripts another
// answer.
TEST_F(DriverWatchTest, ANewWatchAppAnswersThePhonesRequestsWithEmptyListsOfIds) {
  // Installs the answers a freshly installed watch app gives, on the session's watch side.
  tesvane::host::answerAsANewWatchApp(session_->watch());
  // Sends one request from the phone with the filler payload and returns the watch's reply, or
  // nothing if no reply came before the run loop went idle.
  auto ask = [&](tesvane::RequestType request) {
    std::optional<watchconnectivity::Dictionary> reply;
    session_->sendMessage(
        tesvane::WatchMessage::make(tesvane::WatchMessage::fillerPayload(), request),
        [&](watchconnectivity::Dictionary r) { reply = std::move(r); }, nullptr);
    runUntilIdle();
    return reply;
  };
  using tesvane::WatchMessage;
  const auto list = ask(tesvane::RequestType::getCurrentWallpapers);
  ASSERT_TRUE(list);
  EXPECT_EQ(WatchMessage::textList(*list, WatchMessage::kData), std::vector<std::string>{});
  const auto favorites = ask(tesvane::RequestType::getFavorites);
  ASSERT_TRUE(favorites);
  EXPECT_EQ(WatchMessage::textList(*favorites, WatchMessage::kFavorites), std::vector<std::string>{});
  const auto visible = ask(tesvane::RequestType::getVisibleWallpaper);
  ASSERT_TRUE(visible);
  EXPECT_TRUE(visible->empty());

  std::string error;
  // A scripted reply is used once: the next getCurrentWallpapers gets ["a"], and the one after
  // falls back to the empty list.
  ASSERT_TRUE(run(R"(watch reply {"data": ["a"]})", error)) << error;
  EXPECT_EQ(WatchMessage::textList(*ask(tesvane::RequestType::getCurrentWallpapers), WatchMessage::kData),
            std::vector<std::string>{"a"});
  EXPECT_EQ(WatchMessage::textList(*ask(tesvane::RequestType::getCurrentWallpapers), WatchMessage::kData),
            std::vector<std::string>{});
}

}  // namespace
