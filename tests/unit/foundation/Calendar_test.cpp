/*
 * Checks the date layer: time zones with daylight-saving offsets, Gregorian fields, week
 * numbering, component differences and addition, locale codes and names, and pattern formatting
 * and parsing. Instants are written as ISO-8601 text and turned into Date values by at, and zones
 * are looked up by identifier through zone. Both helpers record a failure on bad input but return
 * a fallback, so the remaining checks still run. Tests that inject the local zone, current locale
 * or preferred languages restore them with nullopt.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

using namespace foundation;

namespace {

Date at(const std::string& iso) {
  auto d = Date::fromIso8601(iso);
  // EXPECT rather than ASSERT reports a bad literal, while the caller still receives a default
  // Date.
  EXPECT_TRUE(d.has_value()) << iso;
  return d.value_or(Date());
}

TimeZone zone(const std::string& id) {
  auto z = TimeZone::withIdentifier(id);
  EXPECT_TRUE(z.has_value()) << id;
  // Falls back to GMT so the other cases still run.
  return z.value_or(TimeZone::gmt());
}

}  // namespace

TEST(TimeZoneTest, OffsetsFollowDaylightSavingAndUnknownNamesAreRefused) {
  struct Case {
    const char* zone;
    const char* instant;
    int offset;
    bool dst;
  } cases[] = {
      {"Europe/Berlin", "2024-01-15T12:00:00Z", 3600, false},
      {"Europe/Berlin", "2024-07-15T12:00:00Z", 7200, true},
      // The switch happens at 01:00 UTC on the last Sunday of March.
      {"Europe/Berlin", "2024-03-31T00:59:59Z", 3600, false},
      {"Europe/Berlin", "2024-03-31T01:00:00Z", 7200, true},
      {"America/New_York", "2024-11-03T05:59:59Z", -14400, true},
      {"America/New_York", "2024-11-03T06:00:00Z", -18000, false},
      {"Asia/Kolkata", "2024-06-01T00:00:00Z", 19800, false},
      {"GMT", "2024-06-01T00:00:00Z", 0, false},
  };
  // In the New York cases, just before the switch the offset is -14400 (4 hours) with daylight
  // time. At the switch it becomes -18000 (5 hours) without. Kolkata's 19800 is 5 hours 30
  // minutes, with no daylight time.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.instant);
    EXPECT_EQ(zone(c.zone).secondsFromGMT(at(c.instant)), c.offset);
    EXPECT_EQ(zone(c.zone).isDaylightSavingTime(at(c.instant)), c.dst);
  }
  EXPECT_FALSE(TimeZone::withIdentifier("Nowhere/Atlantis").has_value());
  EXPECT_FALSE(TimeZone::withIdentifier("").has_value());
  // A fixed-offset zone gives the same offset at any instant; 5 * 3600 + 1800 is 19800.
  EXPECT_EQ(TimeZone::forSecondsFromGMT(-18000).secondsFromGMT(Date()), -18000);
  EXPECT_EQ(TimeZone::forSecondsFromGMT(5 * 3600 + 1800).secondsFromGMT(Date()), 19800);
}

TEST(TimeZoneTest, LocalZoneIsInjectable) {
  TimeZone::setDefault(zone("Asia/Tokyo"));
  EXPECT_EQ(TimeZone::local().identifier(), "Asia/Tokyo");
  EXPECT_EQ(Calendar::current().timeZone().identifier(), "Asia/Tokyo");
  // nullopt removes the injected zone; the local zone that remains still has a non-empty
  // identifier.
  TimeZone::setDefault(std::nullopt);
  EXPECT_NE(TimeZone::local().identifier(), "");
}

TEST(CalendarTest, WeekOfYearAcrossYearBoundariesAndZones) {
  struct Case {
    const char* zone;
    const char* instant;
    int firstWeekday, minimumDays;
    int year, month, day, week, yearForWeek, weekday;
  } cases[] = {
      // Defaults (Sunday first, one day is enough): week 1 is the week holding 1 January.
      {"GMT", "2024-01-01T00:00:00Z", 1, 1, 2024, 1, 1, 1, 2024, 2},
      {"GMT", "2024-12-28T12:00:00Z", 1, 1, 2024, 12, 28, 52, 2024, 7},
      {"GMT", "2024-12-29T12:00:00Z", 1, 1, 2024, 12, 29, 1, 2025, 1},
      {"GMT", "2023-01-01T00:00:00Z", 1, 1, 2023, 1, 1, 1, 2023, 1},
      {"GMT", "2020-12-31T23:59:59Z", 1, 1, 2020, 12, 31, 1, 2021, 5},
      // The same instant on either side of the date line.
      {"Asia/Tokyo", "2024-12-28T23:30:00Z", 1, 1, 2024, 12, 29, 1, 2025, 1},
      {"America/Los_Angeles", "2025-01-01T05:00:00Z", 1, 1, 2024, 12, 31, 1, 2025, 3},
      // ISO-8601 rules (Monday first, four days).
      {"GMT", "2021-01-01T12:00:00Z", 2, 4, 2021, 1, 1, 53, 2020, 6},
      {"GMT", "2024-12-30T12:00:00Z", 2, 4, 2024, 12, 30, 1, 2025, 2},
      {"GMT", "2024-03-15T12:00:00Z", 2, 4, 2024, 3, 15, 11, 2024, 6},
      {"GMT", "2024-03-15T12:00:00Z", 1, 1, 2024, 3, 15, 11, 2024, 6},
  };
  // Weekday counts 1 for Sunday whatever firstWeekday is, so a Friday is 6 in both settings. With
  // Sunday first and one day enough, the week holding 1 January is week 1 of the new year, so the
  // preceding late-December days get week 1 and the next yearForWeek. Under ISO rules a Friday 1
  // January leaves only three new-year days in its week, fewer than four, so it falls in week 53
  // of the year before.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.instant + " fw=" + std::to_string(c.firstWeekday));
    auto cal = Calendar::gregorian(zone(c.zone));
    cal.setFirstWeekday(c.firstWeekday);
    // Both settings are applied before any component is read.
    cal.setMinimumDaysInFirstWeek(c.minimumDays);
    Date d = at(c.instant);
    EXPECT_EQ(cal.component(CalendarUnit::Year, d), c.year);
    EXPECT_EQ(cal.component(CalendarUnit::Month, d), c.month);
    EXPECT_EQ(cal.component(CalendarUnit::Day, d), c.day);
    EXPECT_EQ(cal.component(CalendarUnit::WeekOfYear, d), c.week);
    EXPECT_EQ(cal.component(CalendarUnit::YearForWeekOfYear, d), c.yearForWeek);
    EXPECT_EQ(cal.component(CalendarUnit::Weekday, d), c.weekday);
  }
}

TEST(CalendarTest, DefaultsAndOutOfRangeWeekSettings) {
  auto cal = Calendar::gregorian(TimeZone::gmt());
  EXPECT_EQ(cal.firstWeekday(), 1);
  EXPECT_EQ(cal.minimumDaysInFirstWeek(), 1);
  // Values such as 0 and 8 are ignored, and the previous settings stay.
  cal.setFirstWeekday(0);
  cal.setMinimumDaysInFirstWeek(8);
  EXPECT_EQ(cal.firstWeekday(), 1);
  EXPECT_EQ(cal.minimumDaysInFirstWeek(), 1);
  // Only the requested units are filled: the .750 fraction is dropped, giving second 9, and day
  // stays empty.
  auto parts = cal.components(CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second,
                              at("2024-05-06T07:08:09.750Z"));
  EXPECT_EQ(parts.hour, 7);
  EXPECT_EQ(parts.minute, 8);
  EXPECT_EQ(parts.second, 9);
  EXPECT_FALSE(parts.day.has_value());
}

TEST(CalendarTest, SignedComponentDifferences) {
  const unsigned dhms = CalendarUnit::Day | CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second;
  struct Case {
    const char* zone;
    const char* from;
    const char* to;
    unsigned units;
    DateComponents expected;
  } cases[] = {
      {"GMT",
       "2024-01-01T00:00:00Z",
       "2024-01-02T01:01:01.500Z",
       dhms,
       {.day = 1, .hour = 1, .minute = 1, .second = 1}},
      {"GMT",
       "2024-01-02T01:01:01.500Z",
       "2024-01-01T00:00:00Z",
       dhms,
       {.day = -1, .hour = -1, .minute = -1, .second = -1}},
      {"GMT",
       "2023-12-31T23:00:00Z",
       "2024-01-01T01:00:00Z",
       dhms,
       {.day = 0, .hour = 2, .minute = 0, .second = 0}},
      // Over the spring-forward night a calendar day is 23 hours long.
      {"America/New_York",
       "2024-03-09T17:00:00Z",
       "2024-03-10T16:00:00Z",
       static_cast<unsigned>(CalendarUnit::Day) | CalendarUnit::Hour,
       {.day = 1, .hour = 0}},
      {"America/New_York",
       "2024-03-09T17:00:00Z",
       "2024-03-10T16:00:00Z",
       static_cast<unsigned>(CalendarUnit::Hour),
       {.hour = 23}},
      {"GMT",
       "2024-01-31T00:00:00Z",
       "2024-03-01T00:00:00Z",
       static_cast<unsigned>(CalendarUnit::Month) | CalendarUnit::Day,
       {.month = 1, .day = 1}},
      {"GMT",
       "2020-06-15T00:00:00Z",
       "2024-06-14T00:00:00Z",
       static_cast<unsigned>(CalendarUnit::Year) | CalendarUnit::Day,
       {.year = 3, .day = 365}},
      {"GMT",
       "2024-06-14T00:00:00Z",
       "2024-06-14T00:00:00Z",
       static_cast<unsigned>(CalendarUnit::Second),
       {.second = 0}},
  };
  // Parts are taken from the largest unit down and share one sign, so the reverse order gives all
  // negatives, and 23:00 to 01:00 across New Year is 0 days 2 hours. Over the spring-forward
  // night, noon to noon is 1 day 0 hours but 23 elapsed hours. From 31 January, one month clamps
  // to 29 February, and one more day reaches 1 March. Over four years, 3 years and then 365 days
  // fit because the last span includes 29 February.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.from + " -> " + c.to);
    EXPECT_EQ(Calendar::gregorian(zone(c.zone)).components(c.units, at(c.from), at(c.to)), c.expected);
  }
}

TEST(CalendarTest, AddingComponentsClampsMonthEndsAndKeepsLocalTimeOverDst) {
  struct Case {
    const char* zone;
    const char* start;
    DateComponents delta;
    const char* expected;
  } cases[] = {
      {"GMT", "2024-03-31T10:00:00Z", {.month = -1}, "2024-02-29T10:00:00Z"},
      {"GMT", "2024-02-29T10:00:00Z", {.year = -1}, "2023-02-28T10:00:00Z"},
      {"GMT", "2024-12-31T10:00:00Z", {.day = 1}, "2025-01-01T10:00:00Z"},
      {"GMT", "2024-01-01T00:00:00.250Z", {.day = -1}, "2023-12-31T00:00:00.250Z"},
      {"America/New_York", "2024-03-09T17:00:00Z", {.day = 1}, "2024-03-10T16:00:00Z"},
      {"GMT", "2024-01-31T00:00:00Z", {.month = 1, .day = 1}, "2024-03-01T00:00:00Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.start);
    // Months clamp to the target month's last day (31 March minus one month is 29 February), and a
    // month is added before the day. In New York, adding a day keeps local noon across the switch,
    // so only 23 hours pass.
    auto result = Calendar::gregorian(zone(c.zone)).dateByAddingComponents(c.delta, at(c.start));
    ASSERT_TRUE(result.has_value());
    // The tolerance absorbs floating rounding in sub-second parts such as .250.
    EXPECT_NEAR(result->timeIntervalSince1970(), at(c.expected).timeIntervalSince1970(), 1e-6);
  }
}

TEST(CalendarTest, StartOfDayAndDateFromComponents) {
  auto cal = Calendar::gregorian(zone("Europe/Berlin"));
  // Berlin is UTC+2 in summer, so 23:30 local on the 15th starts its day at 22:00 UTC on the 14th.
  EXPECT_EQ(cal.startOfDayForDate(at("2024-07-15T21:30:00Z")), at("2024-07-14T22:00:00Z"));
  // Components are read in the calendar's zone: midnight on the 2nd in Berlin winter, UTC+1, is
  // 23:00 UTC on the 1st.
  EXPECT_EQ(cal.dateFromComponents({.year = 2024, .month = 1, .day = 2}), at("2024-01-01T23:00:00Z"));
}

TEST(LocaleTest, CodesAndEnglishDisplayNames) {
  struct Case {
    const char* identifier;
    const char* language;
    std::optional<std::string> country;
    const char* englishName;
  } cases[] = {
      {"en_US", "en", "US", "English (United States)"},
      {"pt_BR", "pt", "BR", "Portuguese (Brazil)"},
      {"en_ZA", "en", "ZA", "English (South Africa)"},
      {"de-DE", "de", "DE", "German (Germany)"},
      {"en", "en", std::nullopt, "English"},
  };
  // Names are given in English because they come from an en_US locale, and identifiers parse with
  // either a dash or an underscore.
  Locale english("en_US");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identifier);
    Locale l(c.identifier);
    EXPECT_EQ(l.languageCode(), c.language);
    EXPECT_EQ(l.countryCode(), c.country);
    EXPECT_EQ(english.displayNameForIdentifier(c.identifier), c.englishName);
  }
  EXPECT_EQ(english.displayNameForCountryCode("DE"), "Germany");
  EXPECT_EQ(english.displayNameForCountryCode("ae"), "United Arab Emirates");
  // Lowercase ae still resolves, while an unknown or empty code gives nullopt.
  EXPECT_EQ(english.displayNameForCountryCode("QQ"), std::nullopt);
  EXPECT_EQ(english.displayNameForCountryCode(""), std::nullopt);
  EXPECT_GT(Locale::isoCountryCodes().size(), 200u);
}

// What `--locale` takes: a language with data, and a region when one is named.
TEST(LocaleTest, KnownIdentifiersAreALanguageWithDataAndAnOptionalRegion) {
  struct Case {
    const char* identifier;
    bool known;
  };
  const Case cases[] = {
      {"en_US", true},    {"pt-BR", true}, {"fr", true},     {"zh_Hans_CN", true},
      {"es_419", true},   {"de_CH", true}, {"xx_YY", false}, {"en_ZZ", false},
      {"english", false}, {"", false},     {"_US", false},   {"qq", false},
  };
  // xx_YY and qq have no language data, en_ZZ names no real region, and _US has no language at
  // all.
  for (const auto& c : cases) EXPECT_EQ(Locale::isKnownIdentifier(c.identifier), c.known) << c.identifier;
  auto available = Locale::availableLocaleIdentifiers();
  EXPECT_TRUE(std::is_sorted(available.begin(), available.end()));
  for (const char* identifier : {"en_US", "pt_BR", "ru_RU"}) {
    // binary_search relies on the sorted order checked just above.
    EXPECT_TRUE(std::binary_search(available.begin(), available.end(), identifier)) << identifier;
  }
}

TEST(LocaleTest, CurrentLocaleAndLanguagesAreInjectable) {
  Locale::setCurrent(Locale("ru_RU"));
  Locale::setPreferredLanguages(std::vector<std::string>{"ru-RU", "en"});
  EXPECT_EQ(Locale::current().localeIdentifier(), "ru_RU");
  EXPECT_EQ(Locale::preferredLanguages().front(), "ru-RU");
  Locale::setCurrent(std::nullopt);
  Locale::setPreferredLanguages(std::nullopt);
  // Once both injections are cleared, the values read back as en_US and en-US.
  EXPECT_EQ(Locale::current().localeIdentifier(), "en_US");
  EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"en-US"});
}

TEST(DateFormatterTest, PatternsInLocalesAndZones) {
  struct Case {
    const char* pattern;
    const char* locale;
    const char* zone;
    const char* instant;
    const char* text;
  } cases[] = {
      {"yyyy-MM-dd", "en_US", "GMT", "2024-03-04T10:00:00Z", "2024-03-04"},
      {"yyyy-MM-dd", "en_US", "Pacific/Auckland", "2024-03-04T13:00:00Z", "2024-03-05"},
      {"yyyy-MM-dd HH:mm:ss", "en_US", "Europe/Berlin", "2024-07-01T08:09:10Z", "2024-07-01 10:09:10"},
      {"HH:mm:ss.SSS", "en_US_POSIX", "GMT", "2024-07-01T08:09:10.042Z", "08:09:10.042"},
      {"EEEE, d MMMM", "en_US", "GMT", "2024-03-04T10:00:00Z", "Monday, 4 March"},
      {"EEEE, MMMM d", "en_GB", "GMT", "2024-03-04T10:00:00Z", "Monday, March 4"},
      {"EEEE, d MMMM", "ru_RU", "GMT", "2024-03-04T10:00:00Z", "понедельник, 4 марта"},
      {"yyyy'-'MM'-'dd'T'HH':'mm':'ss.SSS'Z'", "en_US_POSIX", "GMT", "2024-12-31T23:59:59.999Z",
       "2024-12-31T23:59:59.999Z"},
  };
  // The locale supplies only names and grammatical forms, such as Russian genitive month names;
  // word order comes from the pattern, so en_GB still prints Monday, March 4. Auckland is far
  // enough ahead that 13:00 UTC is already the next local day.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.locale + " " + c.zone);
    DateFormatter f(c.pattern, Locale(c.locale), zone(c.zone));
    EXPECT_EQ(f.stringFromDate(at(c.instant)), c.text);
  }
}

TEST(DateFormatterTest, ParsingIsWholeTextAndStrict) {
  DateFormatter day("yyyy-MM-dd", Locale("en_US_POSIX"), zone("Europe/Berlin"));
  // Parsing uses the formatter's zone, so Berlin winter midnight is 23:00 UTC on the previous day.
  EXPECT_EQ(day.dateFromString("2024-03-04"), at("2024-03-03T23:00:00Z"));
  // The cases are empty text, an impossible day, trailing text, another layout, letters, and month
  // 13.
  for (const char* bad : {"", "2024-02-30", "2024-03-04x", "04.03.2024", "abc", "2024-13-01"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(day.dateFromString(bad).has_value());
  }
  DateFormatter iso("yyyy'-'MM'-'dd'T'HH':'mm':'ss.SSS'Z'", Locale("en_US_POSIX"), TimeZone::gmt());
  Date d = at("2024-02-29T12:34:56.789Z");
  auto back = iso.dateFromString(iso.stringFromDate(d));
  ASSERT_TRUE(back.has_value());
  EXPECT_NEAR(back->timeIntervalSince1970(), d.timeIntervalSince1970(), 1e-6);

  // The copy is independent: changing its zone leaves the original still parsing in Berlin.
  DateFormatter copy = day;
  copy.setTimeZone(TimeZone::gmt());
  EXPECT_EQ(copy.dateFromString("2024-03-04"), at("2024-03-04T00:00:00Z"));
  EXPECT_EQ(day.dateFromString("2024-03-04"), at("2024-03-03T23:00:00Z"));
}
