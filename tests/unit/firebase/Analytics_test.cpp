/*
 * Checks the analytics recorder, which writes events, user properties and finished performance
 * traces as JSON lines under the temporary home and can read them back. Each test runs on a
 * virtual clock, and set-up resets the recorder, so counts and durations start from zero. Event
 * names and parameter values are validated first.
 */
#include "platform/firebase/Analytics.h"

#include <gtest/gtest.h>

#include "platform/firebase/Performance.h"
#include "platform/foundation/Console.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace {

using firebase::Analytics;
using foundation::Value;

class AnalyticsTest : public testing_support::VirtualClockTest {
 protected:
  // The clock base set-up runs first, then the reset clears lines and the dropped count left by an
  // earlier test.
  void SetUp() override {
    VirtualClockTest::SetUp();
    Analytics::resetForTesting();
  }
  testing_support::TempHome home_;
};

TEST_F(AnalyticsTest, EventsAreJsonLinesInTheHome) {
  Analytics::logEventWithName("session_start", Analytics::Parameters{{"source", "app"}});
  Analytics::logEventWithName("info_appstore");
  auto events = Analytics::sentEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].get("name"), Value("session_start"));
  EXPECT_EQ(events[0].get("parameters"), Value(Value::Dictionary{{"source", "app"}}));
  EXPECT_TRUE(events[0].get("time").isString());
  EXPECT_EQ(events[1].get("parameters"), Value(Value::Dictionary{}));
  EXPECT_EQ(Analytics::sinkPath(), home_.path() + "/Analytics/firebase.jsonl");
}

TEST_F(AnalyticsTest, InvalidNamesAreDroppedAndCounted) {
  // These six are rejected for being empty, starting with a digit or underscore, containing a
  // space or dash, or having 41 characters.
  const char* names[] = {"",          "1st",       "_x",
                         "has space", "dash-name", "a2345678901234567890123456789012345678901"};
  for (const char* name : names) Analytics::logEventWithName(name);
  Analytics::logEventWithName("a234567890123456789012345678901234567890");  // 40 characters: allowed
  EXPECT_EQ(Analytics::droppedEventCount(), 6);
  EXPECT_EQ(Analytics::sentEvents().size(), 1u);
}

TEST_F(AnalyticsTest, ParametersThatAreNotTextOrNumbersAreDropped) {
  foundation::ConsoleCapture console;
  Analytics::logEventWithName("memory_changed", Analytics::Parameters{{"text", "x"},
                                                                      {"count", 3},
                                                                      {"ratio", 0.5},
                                                                      {"flag", true},
                                                                      {"list", Value(Value::Array{1})},
                                                                      {"none", Value()},
                                                                      {"date", Value(foundation::Date(0))}});
  auto events = Analytics::sentEvents();
  ASSERT_EQ(events.size(), 1u);
  // A boolean comes back as the number 1, while the array, null and date values are removed and
  // each removed key is named on the console.
  EXPECT_EQ(events[0].get("parameters"),
            Value(Value::Dictionary{{"text", "x"}, {"count", 3}, {"ratio", 0.5}, {"flag", 1}}));
  EXPECT_TRUE(console.contains("list"));
  EXPECT_TRUE(console.contains("none"));
  EXPECT_TRUE(console.contains("date"));
}

TEST_F(AnalyticsTest, UserPropertiesAreRecorded) {
  Analytics::setUserPropertyString("3", "favorites_count");
  Analytics::setUserPropertyString(std::nullopt, "push_permission");
  auto lines = Analytics::sentLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].get("type"), Value("user_property"));
  EXPECT_EQ(lines[0].get("value"), Value("3"));
  EXPECT_TRUE(lines[1].get("value").isNull());
  // User properties share the sink with events, but sentEvents leaves them out while sentLines
  // returns every line.
  EXPECT_TRUE(Analytics::sentEvents().empty());
}

TEST_F(AnalyticsTest, TraceIsWrittenOnceWhenStopped) {
  auto trace = firebase::Performance::startTraceWithName("startAppTrace");
  runFor(2.5);
  trace->stop();
  // The second stop writes nothing, and the 2.5-second duration comes from the virtual clock
  // advanced by runFor.
  trace->stop();
  auto lines = Analytics::sentLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].get("type"), Value("trace"));
  EXPECT_EQ(lines[0].get("name"), Value("startAppTrace"));
  EXPECT_DOUBLE_EQ(lines[0].get("duration").doubleValue(), 2.5);
}

}  // namespace
