// The app and the server name the same counter columns: the seeder's keys (server/period-calendar.js, which
// the cloud code checks week keys with) against the app's, at the ends of weeks, months and years.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

#include "CatalogueServer.h"
#include "catalogue/TopManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "support/SourceDir.h"

namespace testing_support {
namespace {

using foundation::Value;
using tesvane::TopManager;

class PeriodKeysServerTest : public CatalogueServerTest {
 protected:
  void TearDown() override {
    foundation::TimeZone::setDefault(std::nullopt);
    CatalogueServerTest::TearDown();
  }

  // The server's keys of each date, worked out by node in the zone given.
  static Value serverKeys(const std::string& zone, const std::vector<std::string>& dates) {
    std::string command =
        "TZ=" + zone + " node '" + testing_support::sourceDir() + "/server/period-calendar.js'";
    for (const auto& date : dates) command += " " + date;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return Value();
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
      out.append(buffer.data(), n);
    auto parsed = Value::fromJson(out);
    return parsed ? *parsed.value : Value();
  }
};

TEST_F(PeriodKeysServerTest, AppAndServerAgreeAtTheEndsOfPeriods) {
  const std::vector<std::string> dates = {
      "2024-12-30T12:00:00Z",  // Monday of the week that holds 1 January 2025
      "2024-12-31T23:30:00Z",  // last day of a leap year
      "2025-01-01T00:30:00Z", "2024-01-03T12:00:00Z", "2022-12-31T12:00:00Z",  // a year of 53 weeks
      "2024-03-31T12:00:00Z",  // the 31st after a 31-day month
      "2024-03-01T12:00:00Z", "2024-02-29T12:00:00Z", "2025-03-31T22:00:00Z", "2025-06-15T12:00:00Z",
  };
  for (const char* zone : {"UTC", "Pacific/Auckland", "America/Los_Angeles"}) {
    SCOPED_TRACE(zone);
    foundation::TimeZone::setDefault(foundation::TimeZone::withIdentifier(zone));
    const Value server = serverKeys(zone, dates);
    ASSERT_TRUE(server.isDictionary()) << "node gave no keys";
    for (const auto& date : dates) {
      SCOPED_TRACE(date);
      foundation::RunLoop::setWallClock(foundation::Date::fromIso8601(date)->timeIntervalSince1970());
      const Value keys = server.get(date);
      EXPECT_EQ(TopManager::returnKey(0, std::nullopt), keys.get("week").string());
      EXPECT_EQ(TopManager::returnKey(1, std::nullopt), keys.get("month").string());
      EXPECT_EQ(TopManager::returnKey(2, std::nullopt), keys.get("year").string());
      EXPECT_EQ(TopManager::returnKey(1, Value::Dictionary{{"month", 1}}), keys.get("lastMonth").string());
      EXPECT_EQ(TopManager::returnKey(2, Value::Dictionary{{"year", 1}}), keys.get("lastYear").string());
    }
  }
}

TEST_F(PeriodKeysServerTest, TheCloudRefusesAWeekItsYearDoesNotHave) {
  // 2024's weeks end with week 52: the days after it are week 1 of 2025.
  EXPECT_NE(like("Wp00000001", "TopEurope", {"w53_2024"}), "");
}

}  // namespace
}  // namespace testing_support
