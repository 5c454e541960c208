/*
 * Unit tests for the foundation Value and Date types, driven through their public calls. Each test
 * builds values, writes them to JSON or ISO 8601 text, reads them back and compares. The tests
 * check that kinds survive a round trip, loose and strict number conversions, recursive
 * property-list checks, equality rules and deep copies. They also check that bad or hostile input
 * is refused rather than crashing. Date text is checked against the C library's timegm and
 * gmtime_r, so calendar arithmetic and millisecond rounding must agree with them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>

#include "platform/foundation/Value.h"

using foundation::Date;
using foundation::Value;

TEST(Value, JsonRoundTripKeepsEveryKind) {
  // One entry per kind. The int64 maximum checks that large integers are not squeezed through a
  // double, and 3.0 checks that a double with no fraction still reads back as a double and not as
  // an integer.
  Value::Dictionary d{
      {"null", Value()},
      {"yes", true},
      {"int", 42},
      {"big", static_cast<long long>(std::numeric_limits<std::int64_t>::max())},
      {"double", 2.5},
      {"whole double", 3.0},
      {"text", "héllo \"quoted\""},
      {"date", Date(1700000000.123)},
      {"data", foundation::Data{0, 1, 2, 250, 255}},
      {"array", Value::Array{1, "two", Value::Array{}}},
      {"file", Value::opaque(Value::Kind::File, {{"name", "a.jpg"}, {"url", "http://x/a.jpg"}})},
      {"pointer", Value::opaque(Value::Kind::Pointer, {{"className", "Category"}, {"objectId", "abc"}})},
  };
  Value v(d);
  auto parsed = Value::fromJson(v.toJson());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed.value, v);
  EXPECT_TRUE(parsed.value->get("int").isInteger());
  EXPECT_TRUE(parsed.value->get("whole double").isDouble());
  EXPECT_TRUE(parsed.value->get("yes").isBool());
  EXPECT_EQ(parsed.value->get("file").kind(), Value::Kind::File);
}

TEST(Value, ParseDatesAndOpaqueKindsFromServerJson) {
  // Server JSON marks special kinds with a "__type" key. Date and GeoPoint both use this form, and
  // an unparsable "iso" must not produce a Date.
  auto p = Value::fromJson(
      R"({"updatedAt":{"__type":"Date","iso":"2021-03-04T05:06:07.089Z"},
          "loc":{"__type":"GeoPoint","latitude":1,"longitude":2},
          "bad":{"__type":"Date","iso":"yesterday"}})");
  ASSERT_TRUE(p);
  ASSERT_TRUE(p.value->get("updatedAt").isDate());
  EXPECT_NEAR(p.value->get("updatedAt").ifDate()->timeIntervalSince1970(), 1614834367.089, 1e-6);
  EXPECT_EQ(p.value->get("loc").kind(), Value::Kind::GeoPoint);
  // A GeoPoint anywhere inside makes the whole dictionary fail the property-list check.
  EXPECT_FALSE(p.value->isPropertyList());
  // A date that does not parse stays a plain dictionary instead of becoming a wrong date.
  EXPECT_TRUE(p.value->get("bad").isDictionary());
}

TEST(Value, MalformedJsonIsAnErrorNotACrash) {
  // Empty text, cut-off containers, a key with no value, a partial literal and raw high bytes must
  // each yield an error instead of a value.
  for (const char* text : {"", "{", "[1,2", "{\"a\":}", "nul", "\xff\xfe"}) {
    auto p = Value::fromJson(text);
    EXPECT_FALSE(p) << text;
    EXPECT_TRUE(p.error.has_value()) << text;
  }
}

TEST(Value, FoundationLikeConversions) {
  struct Case {
    Value v;
    bool b;
    std::int64_t i;
    double d;
  };
  // Loose conversions read a leading number and ignore trailing text or spaces, so "12abc" gives
  // 12. A string's bool does not follow its number: "yes" is true but reads as 0, and "0.5" is
  // false but reads as 0.5. Containers and null read as false and zero.
  const Case cases[] = {
      {Value(true), true, 1, 1.0},      {Value(0), false, 0, 0.0},     {Value(2.9), true, 2, 2.9},
      {Value("12abc"), true, 12, 12.0}, {Value("  -7"), true, -7, -7}, {Value("yes"), true, 0, 0},
      {Value("0.5"), false, 0, 0.5},    {Value("abc"), false, 0, 0},   {Value(Value::Array{1}), false, 0, 0},
      {Value(), false, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.v.boolValue(), c.b) << c.v.description();
    EXPECT_EQ(c.v.integerValue(), c.i) << c.v.description();
    EXPECT_DOUBLE_EQ(c.v.doubleValue(), c.d) << c.v.description();
  }
}

TEST(Value, ExactInt64IsStrict) {
  EXPECT_EQ(Value(5).exactInt64(), 5);
  EXPECT_EQ(Value(5.0).exactInt64(), 5);
  EXPECT_EQ(Value("40").exactInt64(), 40);
  EXPECT_EQ(Value("-3").exactInt64(), -3);
  // Unlike the loose conversions, exactInt64 takes a value only when all of it is an in-range
  // whole number. A fraction, 1e30, NaN, a bool, empty text, leading spaces or trailing letters
  // all give no value.
  for (const Value& v : {Value(2.5), Value(1e30), Value("abc"), Value("12abc"), Value(" 12"), Value(""),
                         Value(true), Value(std::numeric_limits<double>::quiet_NaN())}) {
    EXPECT_FALSE(v.exactInt64().has_value()) << v.description();
  }
}

TEST(Value, PropertyListCheckReachesInsideContainers) {
  // The check descends into arrays inside dictionaries, so a single null or opaque kind nested
  // deep still fails it.
  EXPECT_TRUE(Value(Value::Dictionary{{"a", Value::Array{1, "x", Date(1)}}}).isPropertyList());
  EXPECT_FALSE(Value(Value::Dictionary{{"a", Value::Array{1, Value()}}}).isPropertyList());
  EXPECT_FALSE(Value(Value::Array{Value::opaque(Value::Kind::Pointer, {})}).isPropertyList());
}

TEST(Value, BoolIsNotANumberButNumbersCompareByValue) {
  // A bool never equals a number. An int and a double compare by numeric value, and text never
  // equals a number.
  EXPECT_NE(Value(true), Value(1));
  EXPECT_EQ(Value(1), Value(1.0));
  EXPECT_NE(Value("1"), Value(1));
}

TEST(Value, CopiesAreDeep) {
  Value a(Value::Dictionary{{"list", Value::Array{1, 2}}});
  Value b = a;
  // The copy is changed through the mutable accessors. If copies shared storage, a would also see
  // the third element.
  b.ifDictionary()->at("list").ifArray()->push_back(3);
  EXPECT_EQ(a.get("list").size(), 2u);
  EXPECT_EQ(b.get("list").size(), 3u);
}

TEST(Date, Iso8601RoundTripAndRejects) {
  Date d(1609459200.5);
  EXPECT_EQ(d.iso8601(), "2021-01-01T00:00:00.500Z");
  EXPECT_EQ(Date::fromIso8601("2021-01-01T00:00:00.500Z"), d);
  // Seconds with no fraction also parse. A bare date, month 13, a dot with no digits or a missing
  // Z are refused.
  EXPECT_EQ(Date::fromIso8601("2021-01-01T00:00:00Z"), Date(1609459200));
  for (const char* bad :
       {"2021-01-01", "2021-13-01T00:00:00Z", "2021-01-01T00:00:00.Z", "2021-01-01T00:00:00.000"}) {
    EXPECT_FALSE(Date::fromIso8601(bad).has_value()) << bad;
  }
}

TEST(Date, TextReadsAsWholeMillisecondsAndWritesBackTheSame) {
  struct Case {
    const char* text;
    const char* written;
  };
  // Reading keeps only whole milliseconds and drops the digits after them. So .9996 reads as .999
  // and does not round up, even for the second before 1970, while .5 is written back padded to
  // .500.
  for (const Case& c : {Case{"2021-01-01T00:00:00.123Z", "2021-01-01T00:00:00.123Z"},
                        Case{"2021-01-01T00:00:00.5Z", "2021-01-01T00:00:00.500Z"},
                        Case{"2021-01-01T00:00:00.0006Z", "2021-01-01T00:00:00.000Z"},
                        Case{"2021-01-01T00:00:00.9996Z", "2021-01-01T00:00:00.999Z"},
                        Case{"1969-12-31T23:59:59.9999Z", "1969-12-31T23:59:59.999Z"}}) {
    auto date = Date::fromIso8601(c.text);
    ASSERT_TRUE(date) << c.text;
    EXPECT_EQ(date->iso8601(), c.written) << c.text;
    EXPECT_EQ(Date::fromIso8601(date->iso8601()), date) << c.text;
    // The same text is wrapped in the server's Date form, to check that it also survives a JSON
    // round trip.
    auto value = Value::fromJson(std::string(R"({"__type":"Date","iso":")") + c.text + R"("})");
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(Value::fromJson(value.value->toJson()).value, value.value) << c.text;
  }
}

// The calendar arithmetic gives the seconds the C library's timegm gives, at the calendar's turns and for a
// day past a month's end.
TEST(Date, Iso8601CountsTheSameSecondsAsTheCLibrary) {
  for (const char* text :
       {"0001-01-01T00:00:00Z", "1600-02-29T12:00:00Z", "1900-02-28T23:59:59Z", "1900-03-01T00:00:00Z",
        "1969-12-31T23:59:59Z", "1970-01-01T00:00:00Z", "2000-02-29T00:00:00Z", "2024-12-31T23:59:60Z",
        "2025-02-31T08:30:00Z", "2100-03-01T00:00:00Z", "9999-12-31T23:59:59Z"}) {
    const std::string iso = text;
    std::tm tm{};
    // The fixed-width fields go straight into tm without range checks. timegm then rolls February
    // 31 into March and second 60 into the next minute, and fromIso8601 must land on the same
    // second.
    tm.tm_year = std::stoi(iso.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(iso.substr(5, 2)) - 1;
    tm.tm_mday = std::stoi(iso.substr(8, 2));
    tm.tm_hour = std::stoi(iso.substr(11, 2));
    tm.tm_min = std::stoi(iso.substr(14, 2));
    tm.tm_sec = std::stoi(iso.substr(17, 2));
    const auto date = Date::fromIso8601(iso);
    ASSERT_TRUE(date) << text;
    EXPECT_EQ(*date, Date(static_cast<double>(timegm(&tm)))) << text;
  }
}

TEST(Date, Iso8601WritesWhatTheCLibraryFormats) {
  // The calendar's turns, both sides of 1970, the ends of four-digit years and past them, and the
  // millisecond that rounds up into the next second.
  for (double t : {-62167219200.0, -62135596800.0, -11676096000.5, -2208988800.0, -1.0, -0.0004, 0.0, 0.9996,
                   951782399.999, 951782400.0, 1735689599.5, 4107542400.25, 253402300799.0, 253402300800.0,
                   -62167219201.0}) {
    // Expected text is built by splitting into floored seconds and rounded milliseconds and
    // carrying 1000 ms into the next second. For example, 0.9996 gives whole 0 and millis 1000,
    // which becomes secs 1, millis 0, written as 00:00:01.000. Likewise -0.0004 floors to -1 with
    // millis 1000 and carries to second 0.
    const double whole = std::floor(t);
    int millis = static_cast<int>(std::llround((t - whole) * 1000.0));
    std::time_t secs = static_cast<std::time_t>(whole);
    if (millis >= 1000) {
      ++secs;
      millis -= 1000;
    }
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char expected[96];
    std::snprintf(expected, sizeof expected, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    // std::fixed prints the large and negative times without exponent notation in failure
    // messages.
    EXPECT_EQ(Date(t).iso8601(), expected) << std::fixed << t;
  }
}

TEST(Value, DeeplyNestedInputIsRefusedInsteadOfExhaustingTheStack) {
  // Nesting of 100000 arrays must be refused, while 1000 brackets inside a string are accepted as
  // plain characters.
  std::string deep(100000, '[');
  auto p = Value::fromJson(deep + std::string(100000, ']'));
  EXPECT_FALSE(p);
  // Brackets inside strings do not count.
  auto ok = Value::fromJson("[\"" + std::string(1000, '[') + "\"]");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok.value->array().at(0).string().size(), 1000u);
}

TEST(Value, WrittenTextEscapesControlsAndReplacesBrokenUtf8) {
  struct Case {
    std::string in;
    std::string json;
  };
  // Quotes, backslashes and control characters are escaped, and valid multibyte text passes
  // through unchanged. Broken sequences are replaced, so the written text must always parse again.
  const Case cases[] = {
      {"a\"b\\c", R"("a\"b\\c")"},
      {"line\nnext\t\x01", R"("line\nnext\t\u0001")"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"bad \xff end", "\"bad \xef\xbf\xbd end\""},
      {"cut \xe2\x82", "\"cut \xef\xbf\xbd\xef\xbf\xbd\""},
      {"surrogate \xed\xa0\x80", "\"surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Value(c.in).toJson(), c.json);
    EXPECT_TRUE(Value::fromJson(Value(c.in).toJson())) << c.json;  // whatever is written reads back
  }
}

TEST(Value, DuplicateKeysKeepTheLastAndHugeIntegersBecomeDoubles) {
  // When a key repeats, the last value wins. An integer too large for 64 bits is kept as a double
  // rather than refused.
  auto p = Value::fromJson(R"({"b":1,"a":2,"b":3,"big":123456789012345678901234567890})");
  ASSERT_TRUE(p);
  EXPECT_EQ(p.value->get("b"), Value(3));
  EXPECT_EQ(p.value->get("a"), Value(2));
  EXPECT_TRUE(p.value->get("big").isDouble());
}
