/*
 * Tests WallpaperRecord and its snapshots. Records are converted by DataParseSingleton into a
 * property-list Value of className, id and values dictionaries, and back. They are also written
 * directly as JSON and read directly by RecordDecoder; both direct paths must give exactly what
 * the general Value path gives, and otherwise decline. Other tests check reading keys of any kind,
 * setting and removing keys, copies that share no state, promo links, availability read as local
 * wall-clock time, and the owner-bound companion helpers. recordsOfEveryKind supplies the shared
 * data sets, covering the usual kinds, read keys held in unusual kinds, plain keys, server-only
 * values and an empty record.
 */
#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "catalogue/Associating.h"
#include "catalogue/RecordDecoder.h"
#include "catalogue/WallpaperRecord.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/parse/Object.h"

namespace testing_support {
namespace {

using foundation::Value;
using tesvane::DataParseSingleton;
using tesvane::WallpaperRecord;
using tesvane::WallpaperRecords;

// An opaque server File value. It is not a property list, so snapshot conversion has to drop it.
Value file() {
  return Value::opaque(Value::Kind::File, {{"name", "a.png"}, {"url", "http://media.test/a.png"}});
}

// Server objects are dropped with a console line naming the key and the record. The icon key and
// null values are dropped without one. The update time is never written, so the output holds only
// className, id and values.
TEST(SnapshotTest, ConversionDropsIconNullsAndServerObjectsThatAreNoPropertyLists) {
  auto first = std::make_shared<WallpaperRecord>(
      "Category", "k1", foundation::Date(100),
      Value::Dictionary{{"name", "Cats"}, {"icon", file()}, {"order", 3}, {"iconFile", file()}});
  auto second = std::make_shared<WallpaperRecord>(
      "Wallpaper", "w1", std::nullopt,
      Value::Dictionary{
          {"titles", Value()},
          {"place", Value::opaque(Value::Kind::GeoPoint, {{"latitude", 1.0}, {"longitude", 2.0}})},
          {"availableFrom", foundation::Date(5)},
          {"selectedCountries", Value::Array{"de", "fr"}},
          {"isSecretWallpaper", true}});
  foundation::ConsoleCapture console;
  const Value converted = DataParseSingleton::convertArray({first, second});
  EXPECT_EQ(
      converted,
      Value(Value::Array{
          Value::Dictionary{{"className", "Category"},
                            {"id", "k1"},
                            {"values", Value::Dictionary{{"name", "Cats"}, {"order", 3}}}},
          Value::Dictionary{{"className", "Wallpaper"},
                            {"id", "w1"},
                            {"values", Value::Dictionary{{"availableFrom", foundation::Date(5)},
                                                         {"selectedCountries", Value::Array{"de", "fr"}},
                                                         {"isSecretWallpaper", true}}}}}));
  EXPECT_TRUE(converted.isPropertyList());
  EXPECT_TRUE(console.contains("dropped key iconFile of k1"));
  EXPECT_TRUE(console.contains("dropped key place of w1"));
  EXPECT_FALSE(console.contains("dropped key icon of"));
}

// Going there and back keeps class, id and data, but yields new objects and no update time.
TEST(SnapshotTest, ConvertingBackRestoresClassIdKeysAndOrderWithoutUpdateTime) {
  WallpaperRecords records{
      std::make_shared<WallpaperRecord>("Wallpaper", "b", foundation::Date(1),
                                        Value::Dictionary{{"order", 2}}),
      std::make_shared<WallpaperRecord>("PromoWallpapers", "a", foundation::Date(2),
                                        Value::Dictionary{{"position", 1}, {"text", "t"}})};
  const WallpaperRecords back =
      DataParseSingleton::convertArrayBack(DataParseSingleton::convertArray(records));
  ASSERT_EQ(back.size(), 2u);
  for (std::size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i]->className(), records[i]->className());
    EXPECT_EQ(back[i]->objectId(), records[i]->objectId());
    EXPECT_EQ(back[i]->dictionaryRepresentation(), records[i]->dictionaryRepresentation());
    EXPECT_EQ(back[i]->updatedAt(), std::nullopt);
    EXPECT_NE(back[i], records[i]);
  }
}

// Absent, empty and non-list inputs give no records, and a non-list is logged. In the mixed list
// only the first element counts: a missing id, a non-dictionary element, a numeric id and a
// non-dictionary values each skip one, four in all.
TEST(SnapshotTest, AbsentEmptyAndBrokenSnapshotsGiveWhatTheyCan) {
  foundation::ConsoleCapture console;
  EXPECT_TRUE(DataParseSingleton::convertArrayBack(std::optional<Value>()).empty());
  EXPECT_TRUE(DataParseSingleton::convertArray({}).array().empty());
  EXPECT_TRUE(DataParseSingleton::convertArrayBack(Value("garbage")).empty());
  EXPECT_TRUE(console.contains("snapshot: not a list"));

  const Value mixed(Value::Array{
      Value::Dictionary{{"className", "Wallpaper"}, {"id", "ok"}, {"values", Value::Dictionary{}}},
      Value::Dictionary{{"className", "Wallpaper"}, {"values", Value::Dictionary{}}}, Value("x"),
      Value::Dictionary{{"className", "Wallpaper"}, {"id", 7}, {"values", Value::Dictionary{}}},
      Value::Dictionary{{"className", "Wallpaper"}, {"id", "v"}, {"values", "not a dictionary"}}});
  EXPECT_EQ(DataParseSingleton::convertArrayBack(mixed).size(), 1u);
  EXPECT_TRUE(console.contains("skipped 4 malformed records"));
  // isConvertedArray requires every element to be well formed. Empty lists and fresh conversions
  // pass.
  EXPECT_FALSE(DataParseSingleton::isConvertedArray(mixed));
  EXPECT_TRUE(DataParseSingleton::isConvertedArray(Value(Value::Array{})));
  EXPECT_TRUE(DataParseSingleton::isConvertedArray(
      DataParseSingleton::convertArray({std::make_shared<WallpaperRecord>("Wallpaper", "a")})));
}

// objectId and updatedAt come from the server fields. Only the remaining fields become data keys,
// in the data's own key order.
TEST(RecordTest, CopiesWhatTheServerClientDelivered) {
  auto object =
      parse::Object::fromRest("Wallpaper", Value::Dictionary{{"objectId", "w1"},
                                                             {"updatedAt", "2026-01-15T12:00:00.000Z"},
                                                             {"order", 4},
                                                             {"Video", "http://media.test/v.mp4"}});
  ASSERT_TRUE(object);
  auto record = WallpaperRecord::recordWithParseObject(*object);
  EXPECT_EQ(record->className(), "Wallpaper");
  EXPECT_EQ(record->objectId(), "w1");
  EXPECT_EQ(record->updatedAt(), foundation::Date::fromIso8601("2026-01-15T12:00:00.000Z"));
  EXPECT_EQ(record->allKeys(), (std::vector<std::string>{"Video", "order"}));
  EXPECT_EQ(record->objectForKey("order"), Value(4));
  EXPECT_FALSE(record->objectForKey("missing"));
}

// isBoolTrueAndExist follows the value's own truth: true and the text "1" count, false, 0 and a
// missing key do not. Only the "PromoWallpapers" class is a promo.
TEST(RecordTest, BooleanKeysPromoLinksAndPromoRecognition) {
  WallpaperRecord wallpaper("Wallpaper", "w", std::nullopt,
                            {{"isSecretWallpaper", true}, {"no", false}, {"text", "1"}, {"zero", 0}});
  EXPECT_TRUE(wallpaper.isBoolTrueAndExist("isSecretWallpaper"));
  EXPECT_TRUE(wallpaper.isSecretWallpaper());
  EXPECT_TRUE(wallpaper.isBoolTrueAndExist("text"));
  EXPECT_FALSE(wallpaper.isBoolTrueAndExist("no"));
  EXPECT_FALSE(wallpaper.isBoolTrueAndExist("zero"));
  EXPECT_FALSE(wallpaper.isBoolTrueAndExist("missing"));
  EXPECT_FALSE(wallpaper.isPromoWallpaper());
  EXPECT_EQ(wallpaper.getUrlFromPromo(), std::nullopt);

  struct Case {
    const char* name;
    Value::Dictionary data;
    std::optional<std::string> link;
  };
  const Case cases[] = {
      {"whole", {{"appName", "otherapp://"}, {"wallpaperId", "abc"}}, "otherapp://item/abc"},
      {"no app", {{"wallpaperId", "abc"}}, std::nullopt},
      {"no wallpaper", {{"appName", "otherapp://"}}, std::nullopt},
      {"empty wallpaper", {{"appName", "otherapp://"}, {"wallpaperId", ""}}, std::nullopt},
      {"null app", {{"appName", Value()}, {"wallpaperId", "abc"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WallpaperRecord promo("PromoWallpapers", "p", std::nullopt, c.data);
    EXPECT_TRUE(promo.isPromoWallpaper());
    EXPECT_EQ(promo.getUrlFromPromo(), c.link);
  }
}

class AvailabilityClockTest : public VirtualClockTest {
 protected:
  // Resets the default time zone so the offset one test sets does not reach later tests.
  void TearDown() override {
    foundation::TimeZone::setDefault(std::nullopt);
    VirtualClockTest::TearDown();
  }
};

// Data keys in every kind the server or an older snapshot may hold, the read keys among them in kinds of
// their own too.
std::vector<std::pair<const char*, Value::Dictionary>> recordsOfEveryKind() {
  // Five data sets. "usual" holds each read key in its expected kind. The second set holds the
  // same keys in other kinds. "other keys" holds keys the record does not interpret, including
  // nested, binary and non-ASCII values. "server values" holds non-property-list values, and
  // "nothing" is an empty record.
  return {
      {"usual",
       {{"order", 7},
        {"savesCount", 12.5},
        {"categories", "CatA,CatB"},
        {"availableFrom", foundation::Date(1768478400.5)},
        {"ipadRetina_RU", "http://media.test/w1.jpg"},
        {"selectedCountries", Value::Array{"us", "ca"}},
        {"titles", Value::Array{}},
        {"isSecretWallpaper", false},
        {"Video", "http://media.test/l1.MOV"}}},
      {"read keys in other kinds",
       {{"order", "12"},
        {"savesCount", true},
        {"categories", Value::Array{"CatA"}},
        {"availableFrom", "2026-01-01"},
        {"ipadRetina_RU", 5},
        {"selectedCountries", Value::Array{"us", 3}},
        {"titles", "TitleNew01"},
        {"isSecretWallpaper", 1},
        {"Video", Value::Dictionary{{"url", "x"}}}}},
      {"other keys",
       {{"name", "Cats"},
        {"deName", "Katzen"},
        {"position", 2},
        {"nested",
         Value::Dictionary{{"a", Value::Array{1, 2.5, "x\n\"q\"\u00e9"}}, {"b", foundation::Date(3)}}},
        {"bytes", foundation::Data{1, 2, 3}},
        {"whole double", 3.0},
        {"order", -4.25}}},
      {"server values",
       {{"icon", file()},
        {"titles", Value()},
        {"point", Value::opaque(Value::Kind::GeoPoint, {{"latitude", 1.0}})},
        {"order", 1}}},
      {"nothing", {}},
  };
}

// Whatever the kind, each key must read back equal and of the same kind. The typed accessors must
// agree with Value's own conversions, so a record adds no interpretation of its own.
TEST(RecordTest, EveryKeyReadsBackAsItWasGivenWhateverItsKind) {
  for (const auto& [name, data] : recordsOfEveryKind()) {
    WallpaperRecord record("Wallpaper", "w", std::nullopt, data);
    EXPECT_EQ(Value(record.dictionaryRepresentation()), Value(data)) << name;
    std::vector<std::string> keys;
    for (const auto& [key, value] : data) {
      keys.push_back(key);
      ASSERT_TRUE(record.objectForKey(key)) << name << " " << key;
      EXPECT_EQ(*record.objectForKey(key), value) << name << " " << key;
      EXPECT_EQ(record.objectForKey(key)->kind(), value.kind()) << name << " " << key;
      EXPECT_TRUE(record.containsKey(key)) << name << " " << key;
      EXPECT_EQ(record.isBoolTrueAndExist(key), value.boolValue()) << name << " " << key;
      EXPECT_EQ(record.doubleForKey(key), value.doubleValue()) << name << " " << key;
      EXPECT_EQ(record.integerForKey(key), value.integerValue()) << name << " " << key;
    }
    EXPECT_EQ(record.allKeys(), keys) << name;
    EXPECT_FALSE(record.containsKey("missing")) << name;
    EXPECT_FALSE(record.objectForKey("missing")) << name;
    // A Video key of any kind makes the record live, while imageLink needs the ipadRetina_RU value
    // to be a string.
    EXPECT_EQ(record.isLive(), data.count("Video") != 0) << name;
    EXPECT_EQ(record.isSecretWallpaper(),
              data.count("isSecretWallpaper") && data.at("isSecretWallpaper").boolValue())
        << name;
    const Value* link = data.count("ipadRetina_RU") ? &data.at("ipadRetina_RU") : nullptr;
    EXPECT_EQ(record.imageLink() != nullptr, link && link->isString()) << name;
    const Value* countries = data.count("selectedCountries") ? &data.at("selectedCountries") : nullptr;
    const auto strings = record.stringsForField(WallpaperRecord::Field::selectedCountries);
    // A list field is present only for an array and keeps only its strings, so {"us", 3} reads as
    // {"us"}.
    EXPECT_EQ(strings.has_value(), countries && countries->isArray()) << name;
    if (strings) {
      std::vector<std::string> expected;
      for (const auto& element : countries->array()) {
        if (element.isString()) expected.push_back(element.string());
      }
      EXPECT_EQ(*strings, expected) << name;
    }
  }
}

// Keys move between storage kinds as values change. Reading them must stay the same, and removing
// them must leave no trace in allKeys or the dictionary.
TEST(RecordTest, SettingAndRemovingMovesKeysBetweenMembersAndText) {
  WallpaperRecord record("Wallpaper", "w", std::nullopt, {{"order", 3}, {"name", "n"}});
  record.setObject("7", "order");  // another kind: kept as text
  EXPECT_EQ(record.objectForKey("order"), Value("7"));
  EXPECT_EQ(record.integerForKey("order"), 7);
  record.setObject(2.5, "order");  // a number again: a member
  EXPECT_EQ(record.objectForKey("order")->kind(), Value::Kind::Double);
  EXPECT_EQ(record.allKeys(), (std::vector<std::string>{"name", "order"}));
  // A null value is still a present key, unlike a removed one.
  record.setObject(Value(), "titles");
  EXPECT_TRUE(record.containsKey("titles"));
  EXPECT_TRUE(record.objectForKey("titles")->isNull());
  record.removeObjectForKey("titles");
  record.removeObjectForKey("name");
  record.removeObjectForKey("order");
  EXPECT_TRUE(record.allKeys().empty());
  EXPECT_TRUE(record.dictionaryRepresentation().empty());
}

// The keys few records have live apart from the record; a copy (a snapshot's, with no update time) must have
// its own, not share them with the record it came from.
TEST(RecordTest, ACopyKeepsItsOwnKeysWhateverTheOriginalBecomes) {
  const Value::Dictionary data{{"Video", "http://media.test/l.MOV"},
                               {"titles", Value::Array{"TitleNew01"}},
                               {"selectedCountries", Value::Array{"us"}},
                               {"name", "n"},
                               {"order", 3}};
  // The original has an update time; the copy must come out without one.
  auto original = std::make_shared<WallpaperRecord>("Wallpaper", "w", foundation::Date(1000), data);
  auto copy = original->snapshotCopy(original);
  ASSERT_NE(copy, original);
  EXPECT_EQ(copy->dictionaryRepresentation(), data);
  EXPECT_FALSE(copy->updatedAt());

  // Changes on either side afterwards must not show on the other, including the Video, titles and
  // selectedCountries keys.
  copy->setObject("http://media.test/other.MOV", "Video");
  copy->setObject(Value::Array{"TitleSale01"}, "titles");
  copy->removeObjectForKey("selectedCountries");
  copy->setObject("m", "name");
  EXPECT_EQ(original->dictionaryRepresentation(), data);
  EXPECT_EQ(*original->videoLink(), "http://media.test/l.MOV");

  original->removeObjectForKey("Video");
  original->removeObjectForKey("name");
  EXPECT_EQ(*copy->videoLink(), "http://media.test/other.MOV");
  EXPECT_EQ(copy->objectForKey("name"), Value("m"));
  EXPECT_EQ(copy->stringsForField(WallpaperRecord::Field::titles), std::vector<std::string>{"TitleSale01"});
}

TEST(SnapshotTest, DirectWriterWritesTheGeneralWritersTextAndOlderBuildsReadIt) {
  WallpaperRecords records;
  int n = 0;
  for (const auto& [name, data] : recordsOfEveryKind()) {
    // Ids hold a quote and non-ASCII text, and classes alternate, so the direct writer's escaping
    // is compared against the general writer.
    records.push_back(std::make_shared<WallpaperRecord>(
        n % 2 ? "Category" : "Wallpaper", "id \"" + std::to_string(n) + "\u00e9", foundation::Date(n), data));
    ++n;
  }
  // A null entry in the list must produce the same text from both writers.
  records.push_back(nullptr);
  foundation::ConsoleCapture console;
  const std::string direct = DataParseSingleton::snapshotJson(records);
  const Value general = DataParseSingleton::convertArray(records);
  EXPECT_EQ(direct, general.toJson());
  // An older build reads snapshots with the general decoder.
  auto parsed = Value::fromJson(direct);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed.value, general);
  // Record 3 is the "server values" set, so its point key is dropped and logged under its quoted
  // id.
  EXPECT_TRUE(console.contains("dropped key point of id \"3"));
  EXPECT_EQ(DataParseSingleton::snapshotJson({}), "[]");
}

// decodeSnapshot either reads the text by itself with the same result as parsing it and converting
// back, or returns nothing and leaves the text to the general path. Case by case, the direct flag
// says which one is expected.
TEST(SnapshotTest, DirectReaderGivesWhatTheGeneralRoadGivesOrLeavesItToIt) {
  WallpaperRecords records;
  for (const auto& [name, data] : recordsOfEveryKind())
    records.push_back(std::make_shared<WallpaperRecord>("Wallpaper", name, std::nullopt, data));
  foundation::ConsoleCapture console;
  const std::string written = DataParseSingleton::snapshotJson(records);
  struct Case {
    const char* name;
    std::string text;
    bool direct;  // read without the general road
  };
  const Case cases[] = {
      {"written by this build", written, true},
      {"keys in another order, spaces, escapes",
       R"( [ {"values": {"titles":["a\u00e9"], "order": 18446744073709551615, "availableFrom": {"__type":"Date", "iso":"2026-01-01T00:00:00.000Z"}, "x\"y": [1,{"k":2}]}, "id": "i\n", "className":"Wallpaper", "extra": [true]} ] )",
       true},
      {"escapes in read keys and their strings",
       R"([{"cl\u0061ssName":"A","id":"1","values":{"ord\u0065r":7,"ipadRetina_RU":"http:\/\/x\/a.jpg","categories":"a\\b,c","isSecretWallpaper":true}}])",
       true},
      {"repeated keys: the last holds",
       R"([{"className":"A","id":"1","values":{"order":1,"order":"2","name":1,"name":2,"titles":["a"],"titles":[1]}}])",
       true},
      {"date of another shape",
       R"([{"className":"A","id":"1","values":{"availableFrom":{"__type":"Date","iso":"2026-01-01T00:00:00.000Z","x":1}}},{"className":"A","id":"2","values":{"availableFrom":{"__type":"Date","iso":"yesterday"}}}])",
       true},
      {"malformed elements are skipped",
       R"([{"className":"A","id":"1","values":{}}, 5, "x", [], {"id":"2","values":{}}, {"className":"A","id":3,"values":{}}, {"className":"A","id":"4","values":[]}])",
       true},
      {"integer past 64 bits",
       R"([{"className":"A","id":"1","values":{"order":123456789012345678901234567890}}])", false},
      {"null inside", R"([{"className":"A","id":"1","values":{"name":null}}])", false},
      {"server object inside", R"([{"className":"A","id":"1","values":{"f":{"__type":"File","name":"a"}}}])",
       false},
      {"type key on the values",
       R"([{"className":"A","id":"1","values":{"__type":"Date","iso":"2026-01-01T00:00:00.000Z"}}])", false},
      {"text after the list", R"([{"className":"A","id":"1","values":{}}] [])", false},
      {"cut short", written.substr(0, written.size() / 2), false},
      {"not a list", R"({"className":"A"})", false},
      {"deeply nested", "[" + std::string(300, '[') + std::string(300, ']') + "]", false},
  };
  for (const Case& c : cases) {
    const auto direct = tesvane::RecordDecoder::decodeSnapshot(c.text);
    // Cases marked false hold something the direct reader declines: an integer beyond 64 bits, a
    // null, a server object, a type key on the values, trailing text, cut-off text, a non-list or
    // deep nesting.
    EXPECT_EQ(direct.has_value(), c.direct) << c.name;
    if (!direct) continue;
    auto parsed = Value::fromJson(c.text);
    ASSERT_TRUE(parsed && parsed.value->isPropertyList()) << c.name;
    const WallpaperRecords general = DataParseSingleton::convertArrayBack(*parsed.value);
    ASSERT_EQ(direct->records.size(), general.size()) << c.name;
    for (std::size_t i = 0; i < general.size(); ++i) {
      EXPECT_EQ(direct->records[i]->className(), general[i]->className()) << c.name;
      EXPECT_EQ(direct->records[i]->objectId(), general[i]->objectId()) << c.name;
      EXPECT_EQ(direct->records[i]->allKeys(), general[i]->allKeys()) << c.name;
      EXPECT_EQ(Value(direct->records[i]->dictionaryRepresentation()),
                Value(general[i]->dictionaryRepresentation()))
          << c.name;
      EXPECT_EQ(direct->records[i]->updatedAt(), std::nullopt) << c.name;
    }
    // Only the malformed case skips anything. It skips six elements: a number, a string, a list,
    // one without a class, one with a numeric id and one whose values are a list.
    EXPECT_EQ(direct->skipped, std::string(c.name) == "malformed elements are skipped" ? 6u : 0u) << c.name;
  }
}

TEST_F(CatalogueTest, SnapshotsOfOlderBuildsRestoreAndOlderBuildsRestoreOurs) {
  auto& defaults = foundation::UserDefaults::standard();
  WallpaperRecords records;
  for (const auto& [name, data] : recordsOfEveryKind())
    records.push_back(std::make_shared<WallpaperRecord>("Wallpaper", name, foundation::Date(1), data));
  foundation::ConsoleCapture console;
  // As an older build wrote it: the general writer's text of the general value, large and small.
  const Value converted = DataParseSingleton::convertArray(records);
  // One copy, and 4000 copies for a large stored value. Checking every 97th record samples the
  // large case without comparing all of it.
  for (int copies : {1, 4000}) {
    Value::Array elements;
    for (int i = 0; i < copies; ++i) {
      for (const auto& element : converted.array()) elements.push_back(element);
    }
    const Value older{elements};
    ASSERT_TRUE(defaults.setObject(older, "older"));
    const WallpaperRecords restored = DataParseSingleton::restoreStoredSnapshot("older");
    const WallpaperRecords expected = DataParseSingleton::convertArrayBack(older);
    ASSERT_EQ(restored.size(), expected.size());
    for (std::size_t i = 0; i < restored.size(); i += 97) {
      EXPECT_EQ(restored[i]->objectId(), expected[i]->objectId());
      EXPECT_EQ(Value(restored[i]->dictionaryRepresentation()),
                Value(expected[i]->dictionaryRepresentation()));
    }
    // Ours, as an older build reads it: the very value it would have stored itself.
    ASSERT_TRUE(defaults.setJson(DataParseSingleton::snapshotJson(restored), "ours"));
    EXPECT_EQ(defaults.objectForKey("ours"), older);
  }
  // JSON holding a null is refused and stores nothing.
  EXPECT_FALSE(defaults.setJson("[null]", "refused"));
  EXPECT_FALSE(defaults.objectForKey("refused"));
}

TEST_F(AvailabilityClockTest, AvailableFromReadsAsLocalWallClockTime) {
  // The zone is three hours ahead of GMT. The stored 10:00 GMT is read as 10:00 local, which is
  // 07:00 GMT, and the record becomes available only after that instant.
  foundation::TimeZone::setDefault(foundation::TimeZone::forSecondsFromGMT(3 * 3600));
  const foundation::Date tenGmt = *foundation::Date::fromIso8601("2026-03-10T10:00:00.000Z");
  WallpaperRecord record("Wallpaper", "w", std::nullopt, {{"availableFrom", tenGmt}});
  foundation::RunLoop::setWallClock(tenGmt.timeIntervalSince1970() - 3 * 3600);
  EXPECT_FALSE(record.isWallpaperAvailable());  // 07:00:00 GMT is 10:00:00 local
  foundation::RunLoop::setWallClock(tenGmt.timeIntervalSince1970() - 3 * 3600 - 60);
  EXPECT_FALSE(record.isWallpaperAvailable());
  // A minute before the moment, the time to availability is negative, so minute reads -1.
  EXPECT_EQ(record.getTimeArrayToAvailable().minute, -1);
  foundation::RunLoop::setWallClock(tenGmt.timeIntervalSince1970() - 3 * 3600 + 1);
  EXPECT_TRUE(record.isWallpaperAvailable());
  EXPECT_EQ(record.getTimeArrayToAvailable().second, 1);

  WallpaperRecord twoDays("Wallpaper", "v", std::nullopt,
                          {{"availableFrom", tenGmt.dateByAddingTimeInterval(-2 * 86400 - 3 * 3600)}});
  foundation::RunLoop::setWallClock(tenGmt.timeIntervalSince1970() - 3 * 3600);
  EXPECT_TRUE(twoDays.isWallpaperAvailable());
  EXPECT_EQ(twoDays.getTimeArrayToAvailable().day, 2);
  EXPECT_FALSE(WallpaperRecord("Wallpaper", "x").isWallpaperAvailable());
}

// With no last secret wallpaper recorded, no record matches, whether it is secret or has an empty
// id.
TEST_F(CatalogueTest, NoLastSecretWallpaperMeansNoRecordIsTheUnviewedSecret) {
  createCatalogue();
  WallpaperRecord secret("Wallpaper", "s", std::nullopt, {{"isSecretWallpaper", true}});
  EXPECT_FALSE(secret.isLastSecretUnviewedWallpaper());
  EXPECT_FALSE(WallpaperRecord("Wallpaper", "").isLastSecretUnviewedWallpaper());
}

// The companion lives as long as its owner, even after the caller drops its own reference, and the
// flag belongs to that owner only.
TEST(AssociatingTest, CompanionAndFlagLiveAsLongAsTheirOwner) {
  auto owner = std::make_shared<int>(1);
  auto companion = std::make_shared<std::string>("file.mp4");
  std::weak_ptr<std::string> watch = companion;
  EXPECT_EQ(tesvane::associatedObject(owner), nullptr);
  EXPECT_FALSE(tesvane::isWallpapperShow(owner));
  tesvane::setAssociatedObject(owner, companion);
  tesvane::setIsWallpapperShow(owner, true);
  companion.reset();
  EXPECT_EQ(*std::static_pointer_cast<std::string>(tesvane::associatedObject(owner)), "file.mp4");
  EXPECT_TRUE(tesvane::isWallpapperShow(owner));
  EXPECT_FALSE(tesvane::isWallpapperShow(std::make_shared<int>(2)));

  owner.reset();
  // A new owner starts empty even at a reused address, and the old companion is released on later use.
  for (int i = 0; i < 200; ++i) {
    auto other = std::make_shared<int>(i);
    EXPECT_EQ(tesvane::associatedObject(other), nullptr);
    tesvane::setIsWallpapperShow(other, false);
  }
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace testing_support
