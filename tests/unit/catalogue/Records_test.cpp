#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "catalogue/Associating.h"
#include "catalogue/WallpaperRecord.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/parse/Object.h"

namespace testing_support {
namespace {

using foundation::Value;
using tesvane::DataParseSingleton;
using tesvane::WallpaperRecord;
using tesvane::WallpaperRecords;

Value file() {
  return Value::opaque(Value::Kind::File, {{"name", "a.png"}, {"url", "http://media.test/a.png"}});
}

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
    EXPECT_EQ(back[i]->data(), records[i]->data());
    EXPECT_EQ(back[i]->updatedAt(), std::nullopt);
    EXPECT_NE(back[i], records[i]);
  }
}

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
  EXPECT_FALSE(DataParseSingleton::isConvertedArray(mixed));
  EXPECT_TRUE(DataParseSingleton::isConvertedArray(Value(Value::Array{})));
  EXPECT_TRUE(DataParseSingleton::isConvertedArray(
      DataParseSingleton::convertArray({std::make_shared<WallpaperRecord>("Wallpaper", "a")})));
}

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
  void TearDown() override {
    foundation::TimeZone::setDefault(std::nullopt);
    VirtualClockTest::TearDown();
  }
};

TEST_F(AvailabilityClockTest, AvailableFromReadsAsLocalWallClockTime) {
  foundation::TimeZone::setDefault(foundation::TimeZone::forSecondsFromGMT(3 * 3600));
  const foundation::Date tenGmt = *foundation::Date::fromIso8601("2026-03-10T10:00:00.000Z");
  WallpaperRecord record("Wallpaper", "w", std::nullopt, {{"availableFrom", tenGmt}});
  foundation::RunLoop::setWallClock(tenGmt.timeIntervalSince1970() - 3 * 3600);
  EXPECT_FALSE(record.isWallpaperAvailable());  // 07:00:00 GMT is 10:00:00 local
  foundation::RunLoop::setWallClock(tenGmt.timeIntervalSince1970() - 3 * 3600 - 60);
  EXPECT_FALSE(record.isWallpaperAvailable());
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

TEST_F(CatalogueTest, NoLastSecretWallpaperMeansNoRecordIsTheUnviewedSecret) {
  createCatalogue();
  WallpaperRecord secret("Wallpaper", "s", std::nullopt, {{"isSecretWallpaper", true}});
  EXPECT_FALSE(secret.isLastSecretUnviewedWallpaper());
  EXPECT_FALSE(WallpaperRecord("Wallpaper", "").isLastSecretUnviewedWallpaper());
}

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
