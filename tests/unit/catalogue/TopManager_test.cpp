/*
 * Tests TopManager: how the device country picks a region and its table, and how the wall clock
 * gives the period column a query asks for. Further tests check how a top answer is turned into
 * stored catalogue records and how builds share their query places. Top lists are read with a
 * query of the period column against a region's table, and the rows are matched to catalogue
 * records by wallpaperIDString. The result is stored under "<list>_<period key>". A full build
 * issues eleven queries through a semaphore that lets two run at once.
 */
#include "catalogue/TopManager.h"

#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Semaphore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/HttpClient.h"
#include "platform/parse/ParseError.h"
#include "platform/parse/Query.h"

namespace testing_support {
namespace {

using foundation::Value;
using tesvane::DataParseSingleton;
using tesvane::TopManager;
using Ids = std::vector<std::string>;

class TopManagerTest : public CatalogueTest {
 protected:
  void setNow(const char* iso) {
    // Sets the simulated wall clock that returnKey reads to build period keys.
    foundation::RunLoop::setWallClock(foundation::Date::fromIso8601(iso)->timeIntervalSince1970());
  }
  static Value row(const std::string& id, const std::string& column, int saves) {
    // The row's own objectId is "r"+id, so only wallpaperIDString links it to the catalogue record
    // "id". The count goes in the period column.
    return Value::Dictionary{{"objectId", "r" + id}, {"wallpaperIDString", id}, {column, saves}};
  }
  Ids stored(const std::string& key) {
    // Ids of the records stored under a user-defaults key.
    return ids(DataParseSingleton::convertArrayBack(foundation::UserDefaults::standard().objectForKey(key)));
  }
};

TEST_F(TopManagerTest, RegionFollowsTheDeviceCountry) {
  struct Case {
    const char* locale;
    std::int32_t region;
  };
  const Case cases[] = {{"en_US", 1}, {"pt_BR", 2}, {"en_ZA", 3}, {"ar_AE", 4}, {"de_DE", 5}, {"ja_JP", 6},
                        {"en_AU", 7}, {"en", 8},    {"fr_PF", 8}, {"es_DO", 2}, {"ar_BH", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    foundation::Locale::setCurrent(foundation::Locale(c.locale));
    EXPECT_EQ(TopManager().getRegionOnCurrentDevice(), c.region);
  }
}

TEST_F(TopManagerTest, CountryNamesMatchAsPartsWithCase) {
  // Matching is by substring and case-sensitive: "Dominican Republic" contains "Dominica", but
  // "dominica" does not match.
  EXPECT_TRUE(TopManager::isArrayIncludeCountryName("Dominican Republic", {"Dominica"}));
  EXPECT_FALSE(TopManager::isArrayIncludeCountryName("dominica", {"Dominica"}));
  foundation::Locale::setCurrent(foundation::Locale("en_GB"));
  EXPECT_EQ(TopManager::getEnglishNameForCurrentCountry(), "United Kingdom");
  foundation::Locale::setCurrent(foundation::Locale("en"));
  // A locale without a country has no English country name.
  EXPECT_EQ(TopManager::getEnglishNameForCurrentCountry(), std::nullopt);
}

TEST_F(TopManagerTest, TableNamesOfRegions) {
  // Regions 0 and 8 share one table. Numbers outside 0 to 8 give an empty name.
  EXPECT_EQ(TopManager::getTableNameFromRegion(0), "TopAnother");
  EXPECT_EQ(TopManager::getTableNameFromRegion(5), "TopEurope");
  EXPECT_EQ(TopManager::getTableNameFromRegion(8), "TopAnother");
  EXPECT_EQ(TopManager::getTableNameFromRegion(9), "");
  EXPECT_EQ(TopManager::getTableNameFromRegion(-1), "");
  EXPECT_EQ(TopManager().getStringTableNamesForRegions().size(), 9u);
  EXPECT_EQ(TopManager::getStringTableNamesForRegionsWithSpaces()[8], "Top Other World");
}

TEST_F(TopManagerTest, RegionIsKnownBeforeTheFirstBuild) {
  foundation::Locale::setCurrent(foundation::Locale("de_DE"));
  TopManager manager;
  // The region is taken from the locale when the manager is made, before any build.
  EXPECT_EQ(manager.currentRegion(), 5);
  EXPECT_EQ(TopManager::getTableNameFromRegion(manager.currentRegion()), "TopEurope");
}

TEST_F(TopManagerTest, PeriodKeys) {
  struct Case {
    const char* now;
    std::int32_t type;
    TopManager::Decrement decrement;
    std::optional<std::string> key;
  };
  // Type 0 gives a week key, 1 a month key, 2 a year key, and 3 no key. A decrement is subtracted
  // from the clock before the key is read, so three months plus one year back from March 2024
  // falls in 2022 and gives y2022.
  const Case cases[] = {
      {"2024-03-15T12:00:00.000Z", 1, Value::Dictionary{{"month", 1}}, "m2_2024"},
      {"2024-06-10T12:00:00.000Z", 2, Value::Dictionary{{"year", 1}}, "y2023"},
      {"2024-06-10T12:00:00.000Z", 3, std::nullopt, std::nullopt},
      {"2024-03-20T12:00:00.000Z", 0, std::nullopt, "w12_2024"},
      // A late-December week 1 is the next year's week, so it never meets the January week 1 of its own year.
      {"2024-12-30T12:00:00.000Z", 0, std::nullopt, "w1_2025"},
      {"2024-01-03T12:00:00.000Z", 0, std::nullopt, "w1_2024"},
      {"2022-12-31T12:00:00.000Z", 0, std::nullopt, "w53_2022"},
      {"2024-03-15T12:00:00.000Z", 2, Value::Dictionary{{"month", 3}, {"year", 1}}, "y2022"},
      // Last month and last year are the previous calendar month and year, also at their ends.
      {"2024-03-31T12:00:00.000Z", 1, Value::Dictionary{{"month", 1}}, "m2_2024"},
      {"2024-03-01T12:00:00.000Z", 1, Value::Dictionary{{"month", 1}}, "m2_2024"},
      {"2025-01-01T12:00:00.000Z", 1, Value::Dictionary{{"month", 1}}, "m12_2024"},
      {"2024-12-31T12:00:00.000Z", 2, Value::Dictionary{{"year", 1}}, "y2023"},
      {"2024-12-31T12:00:00.000Z", 1, std::nullopt, "m12_2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    setNow(c.now);
    EXPECT_EQ(TopManager::returnKey(c.type, c.decrement), c.key);
  }
}

TEST_F(TopManagerTest, QueryAsksForOnePeriodColumn) {
  setNow("2024-03-20T12:00:00.000Z");
  // TopAsia for the current week, type 0 with no decrement.
  const auto parameters = TopManager().queryFromTableName("TopAsia", 0, std::nullopt).restParameters();
  EXPECT_EQ(parameters.at("limit"), Value(100));
  // Only the period column, here w12_2024 from the clock set above, and the wallpaper id are
  // fetched, top 100 by that column.
  EXPECT_EQ(parameters.at("keys"), Value("w12_2024,wallpaperIDString"));
  EXPECT_EQ(parameters.at("order"), Value("-w12_2024"));
}

TEST_F(TopManagerTest, AnswerBecomesCatalogueRecordsInAnswerOrder) {
  server_->answerFind("Wallpaper", array({wallpaper("a", 3), wallpaper("b", 2), wallpaper("c", 1)}));
  createCatalogue();
  catalogue_->loadWallpappersWithSkip(0);
  runUntilIdle();
  const std::string week = *TopManager::returnKey(0, std::nullopt);
  server_->answerFind("Saves3",
                      {row("c", week, 9), row("gone", week, 8), Value(Value::Dictionary{{"objectId", "x"}}),
                       row("a", week, 7), row("c", week, 1)});
  foundation::ConsoleCapture console;
  catalogue_->topManager()->loadTop100WithParameters("kTop100", "Saves3", 0);
  runUntilIdle();
  EXPECT_EQ(stored("kTop100_" + week), (Ids{"c", "a"}));
  // The stored key is also logged.
  EXPECT_TRUE(console.contains("--------- kTop100_" + week));

  // A failed or empty answer keeps what was stored.
  server_->failFind("Saves3", parse::parseError(100, "offline"));
  catalogue_->topManager()->loadTop100WithParameters("kTop100", "Saves3", 0);
  runUntilIdle();
  server_->answerFind("Saves3", {});
  catalogue_->topManager()->loadTop100WithParameters("kTop100", "Saves3", 0);
  runUntilIdle();
  EXPECT_EQ(stored("kTop100_" + week), (Ids{"c", "a"}));
}

TEST_F(TopManagerTest, ElevenListsWithAtMostTwoQueriesInFlight) {
  createCatalogue();
  std::vector<double> started;
  auto transport = net::HttpClient::shared().transport();
  for (const char* table : {"Saves3", "TopNorthAmerica", "TopLatinAmerica", "TopAfrica", "TopMiddleEast",
                            "TopEurope", "TopAsia", "TopPacific", "TopAnother"}) {
    transport->handle(std::string("classes/") + table, [&started](const net::Request&) {
      started.push_back(foundation::RunLoop::main().now());
      // Every table answers empty after 1 s, so each second frees both query places.
      return net::FakeTransport::Answer::reply(R"({"results":[]})", 200, 1.0);
    });
  }
  const double begin = now();
  catalogue_->topManager()->create();
  runFor(30);
  ASSERT_EQ(started.size(), 11u);
  for (double& t : started) t -= begin;
  // Eleven queries start two at a time, one pair per second, the last one alone.
  EXPECT_EQ(started, (std::vector<double>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5}));
  EXPECT_FALSE(catalogue_->topManager()->isBuilding());
  // Both places of the semaphore are free again once the build ends.
  EXPECT_EQ(catalogue_->topManager()->semaphore()->available(), 2);
}

TEST_F(TopManagerTest, LoadAskedOnTheMainThreadWaitsForAPlaceOffIt) {
  createCatalogue();
  int queries = 0;
  net::HttpClient::shared().transport()->handle("classes/Saves3", [&queries](const net::Request&) {
    ++queries;
    return net::FakeTransport::Answer::reply(R"({"results":[]})", 200, 1.0);
  });
  catalogue_->topManager()->create();
  // Both places are taken by the build; the answers that free them come on the main queue.
  for (int i = 0; i < 3; ++i) catalogue_->topManager()->loadTop100WithParameters("kTop100", "Saves3", 0);
  runFor(30);
  EXPECT_EQ(queries, 3 + 3);
  EXPECT_EQ(catalogue_->topManager()->semaphore()->available(), 2);
}

}  // namespace
}  // namespace testing_support
