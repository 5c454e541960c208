/*
 * Checks how ShowWindow::showWindowWithName decides whether a named popup is due on the virtual
 * clock, given a schedule of hour intervals, a repeat flag and optional dependent popups pushed
 * back by a spacing in seconds. The decision is kept in user defaults under keys built from the
 * popup name, so each test runs in its own temporary home and TearDown clears the defaults. Tests
 * advance time with runFor, ask, then compare the answer and the stored keys.
 */
#include "catalogue/ShowWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "catalogue/ShowWindowKeys.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace {

using tesvane::ShowWindow;
using tesvane::ShowWindowKeys;

// Schedule entries are hours while runFor takes seconds, so waits are written as multiples of
// this.
constexpr double kHour = 3600;

class ShowWindowTest : public testing_support::VirtualClockTest {
 protected:
  // Clears what ask wrote to the defaults so no popup state carries into the next test.
  void TearDown() override {
    foundation::UserDefaults::resetForTesting();
    VirtualClockTest::TearDown();
  }
  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }
  // Supplies no dependents and zero spacing unless a test passes them.
  static bool ask(const std::string& name, const std::vector<double>& schedule, bool repeat,
                  std::optional<std::vector<std::string>> dependents = std::nullopt,
                  std::int64_t spacing = 0) {
    return ShowWindow::showWindowWithName(name, schedule, repeat, dependents, spacing);
  }
  testing_support::TempHome home_;
};

// One scenario: a schedule and the answers expected after each wait.
struct Scenario {
  const char* name;
  std::vector<double> schedule;
  bool repeat;
  std::vector<std::pair<double, bool>> steps;  // seconds to wait before asking, expected answer
};

// Each scenario runs its steps in order on one clock, so waits add up. In the first, the first
// call is due and sets the next date 24 h on; 1 h later it is not, at 24 h in total it is and
// moves to the 168 h entry; once that passes the schedule is spent and, without repeat, nothing is
// due again. The fraction cases show the first entry and a repeated last entry cut to whole hours
// (1.5 becomes 1 h, 2.5 becomes 2 h), while other steps use the exact value.
TEST_F(ShowWindowTest, Schedules) {
  const Scenario scenarios[] = {
      {"follow-up prompt [24, 168]",
       {24, 168},
       false,
       {{0, true},
        {1 * kHour, false},
        {23 * kHour, true},
        {167 * kHour, false},
        {1 * kHour, true},
        {1000 * kHour, false},
        {10000 * kHour, false}}},
      {"save prompt [2] repeated",
       {2},
       true,
       {{0, true},
        {1.99 * kHour, false},
        {0.01 * kHour, true},
        {2 * kHour, true},
        {1 * kHour, false},
        {100 * kHour, true},
        {0, false}}},
      {"fractions: first entry whole hours, later steps exact",
       {1.5, 1.5},
       false,
       {{0, true}, {1 * kHour, true}, {1.49 * kHour, false}, {0.01 * kHour, true}}},
      {"a last entry repeated counts whole hours",
       {1, 2.5},
       true,
       {{0, true},
        {1 * kHour, true},
        {2.5 * kHour, true},
        {2 * kHour, true},
        {1.99 * kHour, false},
        {0.01 * kHour, true}}},
      {"empty schedule is never due", {}, true, {{0, false}, {100 * kHour, false}}},
  };
  // All scenarios share one fixture and clock; their distinct names keep their keys apart.
  for (const auto& s : scenarios) {
    // Step index, used only in the failure message.
    int i = 0;
    for (const auto& [wait, due] : s.steps) {
      runFor(wait);
      EXPECT_EQ(ask(s.name, s.schedule, s.repeat), due) << s.name << ", step " << i;
      ++i;
    }
  }
}

// The first due call records only the next date; each later due call raises the count; passing the
// last entry of a non-repeating schedule sets the disable flag while the count still reaches 2.
TEST_F(ShowWindowTest, StateLivesInDefaultsUnderNameKeys) {
  const foundation::Date start = foundation::Date::now();
  ASSERT_TRUE(ask("widget", {24, 168}, false));
  EXPECT_EQ(defaults().dateForKey("widget_nextDate"), start.dateByAddingTimeInterval(24 * kHour));
  EXPECT_FALSE(defaults().objectForKey("widget_count")) << "the first call writes no step";
  runFor(24 * kHour);
  ASSERT_TRUE(ask("widget", {24, 168}, false));
  EXPECT_EQ(defaults().integerForKey("widget_count"), 1);
  runFor(168 * kHour);
  ASSERT_TRUE(ask("widget", {24, 168}, false));
  EXPECT_TRUE(defaults().boolForKey("widget_disable"));
  EXPECT_EQ(defaults().integerForKey("widget_count"), 2);

  EXPECT_EQ(ShowWindow::getNextDateName("widget"), "widget_nextDate");
  EXPECT_EQ(ShowWindow::getDisableIncrementKey("widget"), "widget_disableIncrementKey");
  EXPECT_EQ(ShowWindowKeys::key(ShowWindowKeys::count, "x"), "x_count");
}

// A stored disable flag makes a non-repeating ask return false before anything is written, but
// repeat set to true ignores the flag and shows the popup.
TEST_F(ShowWindowTest, RepeatFlagOverridesASwitchedOffPopup) {
  defaults().setBool(true, "rate_disable");
  EXPECT_FALSE(ask("rate", {2}, false));
  EXPECT_FALSE(defaults().objectForKey("rate_nextDate")) << "a switched-off popup writes nothing";
  EXPECT_TRUE(ask("rate", {2}, true));
}

// A dependent with no stored date is pushed back: the due push call sets its disable-increment
// flag, and it becomes due once the 3600 s spacing has passed. That due call keeps its count at 0,
// clears the flag and schedules from its first entry, 24 h after dueAt.
TEST_F(ShowWindowTest, DependentNeverAskedStartsItsScheduleAfterTheSpacing) {
  ASSERT_TRUE(ask("push", {24}, false, std::vector<std::string>{"widget"}, 3600));
  EXPECT_TRUE(defaults().boolForKey("widget_disableIncrementKey"));
  runFor(0.5 * kHour);
  EXPECT_FALSE(ask("widget", {24, 168}, false));
  runFor(0.5 * kHour);
  const foundation::Date dueAt = foundation::Date::now();
  EXPECT_TRUE(ask("widget", {24, 168}, false));
  EXPECT_EQ(defaults().integerForKey("widget_count"), 0) << "the pushed-back popup keeps step 0";
  EXPECT_FALSE(defaults().boolForKey("widget_disableIncrementKey"));
  EXPECT_EQ(defaults().dateForKey("widget_nextDate"), dueAt.dateByAddingTimeInterval(24 * kHour));
}

// soon is 600 s away, inside the 3600 s spacing, so it moves to now plus 3600 s; late, 24 h away,
// is far enough and stays.
TEST_F(ShowWindowTest, DependentDatesMoveOnlyWhenTooClose) {
  const foundation::Date now = foundation::Date::now();
  defaults().setObject(now.dateByAddingTimeInterval(600), "soon_nextDate");
  defaults().setObject(now.dateByAddingTimeInterval(24 * kHour), "late_nextDate");
  ASSERT_TRUE(ask("push", {24}, false, std::vector<std::string>{"soon", "late"}, 3600));
  EXPECT_EQ(defaults().dateForKey("soon_nextDate"), now.dateByAddingTimeInterval(3600));
  EXPECT_EQ(defaults().dateForKey("late_nextDate"), now.dateByAddingTimeInterval(24 * kHour));
  EXPECT_FALSE(defaults().objectForKey("soon_disableIncrementKey")) << "an existing schedule keeps its step";
}

// The second ask comes 1 h into a 24 h wait, so it is not due, and then neither its own date nor
// the dependent's is touched.
TEST_F(ShowWindowTest, NotDueCallsLeaveTheScheduleAlone) {
  ASSERT_TRUE(ask("push", {24}, false));
  const auto next = defaults().dateForKey("push_nextDate");
  runFor(kHour);
  EXPECT_FALSE(ask("push", {24}, false, std::vector<std::string>{"widget"}, 3600));
  EXPECT_EQ(defaults().dateForKey("push_nextDate"), next);
  EXPECT_FALSE(defaults().objectForKey("widget_nextDate")) << "dependents move only when this popup is due";
}

// A next date stored as text reads as absent, so the first ask is due; 1 h later the next one is
// due and the count is 1, so the stored -7 does not carry on.
TEST_F(ShowWindowTest, CorruptStoredStateIsSafe) {
  defaults().setObject(foundation::Value("not a date"), "odd_nextDate");
  defaults().setInteger(-7, "odd_count");
  EXPECT_TRUE(ask("odd", {1, 2}, false)) << "an unreadable next date counts as the first call";
  runFor(kHour);
  EXPECT_TRUE(ask("odd", {1, 2}, false));
  EXPECT_EQ(defaults().integerForKey("odd_count"), 1);

  // A step index at the top of the integer range is past every schedule; it must not wrap around.
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
  // With repeat on and the date already reached the call is due; the count stays at the maximum
  // instead of wrapping, and the next date uses the last entry, 2 h.
  defaults().setInteger(kTop, "top_count");
  defaults().setObject(foundation::Date::now(), "top_nextDate");
  EXPECT_TRUE(ask("top", {1, 2}, true));
  EXPECT_EQ(defaults().integerForKey("top_count"), kTop);
  EXPECT_EQ(defaults().dateForKey("top_nextDate"),
            foundation::Date::now().dateByAddingTimeInterval(2 * kHour));
}

}  // namespace
