/*
 * Tests the catalogue's sync against a fake server on a simulated run loop. Each test scripts
 * server answers, makes the catalogue with createCatalogue and starts loads. It then advances
 * simulated time with runFor or runUntilIdle and checks the snapshots and times kept in user
 * defaults, the server's call log, and the notifications and counters of the test catalogue.
 * restartProcess stands for a relaunch that keeps user defaults, so tests can check what a later
 * launch restores.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CatalogueFixture.h"
#include "catalogue/TopManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/parse/Config.h"
#include "platform/parse/ParseError.h"

namespace testing_support {
namespace {

using foundation::Value;
using tesvane::DataParseSingleton;

class SyncTest : public CatalogueTest {
 protected:
  // The store in which the catalogue keeps its snapshots ("kSaveAll_2.5", "kSaveAllCategory_2.5")
  // and their update times.
  foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }
  // A first sync of three wallpapers answered in descending order.
  void firstSync() {
    // The second argument of wallpaper is the order, c 30 > b 20 > a 10, and the fourth is the
    // update time. The newest of 10, 30 and 20 is 30, which later tests expect as
    // "lastUpdate_2.5".
    server_->answerFind("Wallpaper", array({wallpaper("c", 30, {}, 10), wallpaper("b", 20, {}, 30),
                                            wallpaper("a", 10, {}, 20)}));
    createCatalogue();
    // Promo is loaded too, since the current list is only built once both the promo and the
    // catalogue answers are in.
    catalogue_->loadPromoWallpapers();
    catalogue_->loadWallpappersWithSkip(0);
    runFor(1);
  }
};

TEST_F(SyncTest, FirstSyncStoresTheAnswerInOrderAndEndsTheStartScreen) {
  server_->answerFind("Wallpaper", array({wallpaper("c", 30, {}, 10), wallpaper("b", 20, {}, 30),
                                          wallpaper("a", 10, {}, 20)}));
  createCatalogue();
  catalogue_->loadWallpappersWithSkip(0);
  runUntilIdle();

  EXPECT_EQ(ids(*catalogue_->allWallpapers()), (std::vector<std::string>{"c", "b", "a"}));
  // The snapshot is stored as an array that convertArrayBack turns back into records, here all
  // three.
  EXPECT_EQ(DataParseSingleton::convertArrayBack(defaults().objectForKey("kSaveAll_2.5")).size(), 3u);
  EXPECT_EQ(defaults().dateForKey("lastUpdate_2.5"), wallClock(30));
  EXPECT_TRUE(defaults().dateForKey("kLastDicDate_2.5"));
  // The answer does not end the start screen by itself: after runUntilIdle the count is still 0,
  // and it reaches 1 only once 0.7 s more of simulated time has run.
  EXPECT_EQ(catalogue_->startScreenEnded, 0);
  runFor(0.7);
  EXPECT_EQ(catalogue_->startScreenEnded, 1);
  // Merged and stored off the main queue.
  EXPECT_EQ(catalogue_->mergeQueues, std::vector<std::string>{"catalogue.answer"});
}

// The newest update time bounds the next query: stored without the records it covers, they would never be
// asked for again.
TEST_F(SyncTest, AnAnswerThatCouldNotBeStoredIsAskedForInFullNextTime) {
  server_->answerFind("Wallpaper", array({wallpaper("b", 20, {}, 30), wallpaper("a", 10, {}, 20)}));
  createCatalogue();
  // With this set, storeRecords returns false, as a failing write would.
  catalogue_->refuseSnapshotWrites = true;
  foundation::ConsoleCapture console;
  catalogue_->loadWallpappersWithSkip(0);
  runUntilIdle();
  EXPECT_TRUE(console.contains("catalogue answer not stored"));
  // Neither the snapshot nor the update time is kept, so the second load below has no updatedAt
  // bound and gets "b" and "a" again.
  EXPECT_FALSE(defaults().objectForKey("kSaveAll_2.5"));
  EXPECT_FALSE(defaults().objectForKey("lastUpdate_2.5"));

  catalogue_->refuseSnapshotWrites = false;
  catalogue_->loadWallpappersWithSkip(0);
  runUntilIdle();
  EXPECT_EQ(ids(*catalogue_->allWallpapers()), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(defaults().dateForKey("lastUpdate_2.5"), wallClock(30));
}

TEST_F(SyncTest, FirstSyncKeepsOnlyTheFirstOfRepeatedIds) {
  server_->answerFind("Wallpaper", array({wallpaper("c", 30, {}, 10), wallpaper("b", 20, {}, 30),
                                          wallpaper("c", 10, {}, 20)}));
  createCatalogue();
  catalogue_->loadWallpappersWithSkip(0);
  runUntilIdle();

  // The first "c" (order 30) wins over the later one (order 10), both in memory and in the stored
  // snapshot.
  EXPECT_EQ(ids(*catalogue_->allWallpapers()), (std::vector<std::string>{"c", "b"}));
  EXPECT_EQ(ids(DataParseSingleton::convertArrayBack(defaults().objectForKey("kSaveAll_2.5"))),
            (std::vector<std::string>{"c", "b"}));
}

TEST_F(SyncTest, CatalogueQuerySelectsTheLiveVideoKeyAndAsksOnlyForNewerRecordsOnceSynced) {
  firstSync();
  catalogue_->loadWallpappersWithSkip(0);
  runUntilIdle();

  auto queries = calls("classes/Wallpaper");
  ASSERT_EQ(queries.size(), 2u);
  const Value& first = queries[0].parameters;
  // The full query asks only for these columns, up to 10000 rows, newest order first. It takes
  // only rows that have both availableFrom and order.
  EXPECT_EQ(first.get("keys"),
            Value("savesCount,categories,order,availableFrom,ipadRetina_RU,selectedCountries,titles,"
                  "isSecretWallpaper,Video"));
  EXPECT_EQ(first.get("limit"), Value(10000));
  EXPECT_EQ(first.get("order"), Value("-order"));
  EXPECT_EQ(first.get("where"),
            Value(Value::Dictionary{{"availableFrom", Value::Dictionary{{"$exists", true}}},
                                    {"order", Value::Dictionary{{"$exists", true}}}}));
  // Once synced, the query asks only for records updated after the newest time stored by
  // firstSync, 30.
  EXPECT_EQ(queries[1].parameters.get("where").get("updatedAt"),
            Value(Value::Dictionary{{"$gt", wallClock(30)}}));
}

TEST_F(SyncTest, AnUnreadableOrMissingSnapshotIsLoadedInFullDespiteAStoredUpdateTime) {
  // Three damaged forms of the snapshot: a value that is not a list, an empty list, and no value
  // at all. Each leaves "lastUpdate_2.5" stored.
  for (const auto& damaged : {std::optional<Value>(Value("not a list")), std::optional<Value>(Value::Array{}),
                              std::optional<Value>()}) {
    SCOPED_TRACE(damaged ? damaged->toJson() : "absent");
    firstSync();
    if (damaged) {
      defaults().setObject(*damaged, "kSaveAll_2.5");
    } else {
      defaults().removeObjectForKey("kSaveAll_2.5");
    }
    // Clears the call log so the query counted below is the only one after the damage.
    server_->clearLog();
    server_->answerFind("Wallpaper", array({wallpaper("c", 30, {}, 10), wallpaper("b", 20, {}, 30),
                                            wallpaper("a", 10, {}, 20)}));
    foundation::ConsoleCapture console;
    catalogue_->loadWallpappersWithSkip(0);
    runUntilIdle();

    auto queries = calls("classes/Wallpaper");
    ASSERT_EQ(queries.size(), 1u);
    // Despite the stored update time, the query has no updatedAt bound, so the whole catalogue
    // comes back and replaces the damaged snapshot.
    EXPECT_FALSE(queries[0].parameters.get("where").find("updatedAt"));
    EXPECT_TRUE(console.contains("loading it in full"));
    EXPECT_EQ(ids(DataParseSingleton::convertArrayBack(defaults().objectForKey("kSaveAll_2.5"))),
              (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(defaults().dateForKey("lastUpdate_2.5"), wallClock(30));
    // Resets the process between cases, so each case's firstSync starts from a fresh catalogue.
    restartProcess();
  }
}

TEST_F(SyncTest, MergeReplacesInPlaceAppendsNewAndForgetsShownWallpapersWhoseImageChanged) {
  firstSync();
  catalogue_->addShowedWallpaper("a");
  catalogue_->addShowedWallpaper("b");
  catalogue_->addShowedWallpaper("c");
  // "d" is new, "b" has a new order (25) and a new image link, and "a" is unchanged. Their update
  // times 50, 60 and 40 make 60 the new "lastUpdate_2.5".
  server_->answerFind("Wallpaper",
                      array({wallpaper("d", 40, {}, 50),
                             wallpaper("b", 25, {{"ipadRetina_RU", "http://media.test/w/b2.jpg"}}, 60),
                             wallpaper("a", 10, {}, 40)}));
  foundation::ConsoleCapture console;
  catalogue_->loadWallpappersWithSkip(0);
  runUntilIdle();

  // Known ids keep their place, "b" staying second, and the new "d" is appended after them.
  EXPECT_EQ(ids(DataParseSingleton::convertArrayBack(defaults().objectForKey("kSaveAll_2.5"))),
            (std::vector<std::string>{"c", "b", "a", "d"}));
  EXPECT_EQ(catalogue_->getPfobjectWithId("b")->integerForKey("order"), 25);
  // "b" changed its image; "c" was the last shown; "a" stays shown.
  EXPECT_EQ(defaults().objectForKey("kWallpapersIsShowed"), Value(Value::Array{"a"}));
  EXPECT_TRUE(console.contains("remove showed wallpaper b"));
  EXPECT_EQ(defaults().dateForKey("lastUpdate_2.5"), wallClock(60));
}

TEST_F(SyncTest, MergeIsByIdAndKeepsOnlyTheFirstOfRepeatedIds) {
  // Builds a record whose only field is the image link, so a change of link is the only change the
  // merge can see.
  auto record = [](const std::string& id, const std::string& link) {
    return std::make_shared<tesvane::WallpaperRecord>("Wallpaper", id, std::nullopt,
                                                      Value::Dictionary{{"ipadRetina_RU", link}});
  };
  tesvane::WallpaperRecords catalogue{record("a", "1"), record("b", "1"), record("c", "1")};
  tesvane::WallpaperRecords answer{record("e", "1"), record("c", "2"), record("e", "9"), record("a", "1")};
  std::vector<std::string> changed;
  DataParseSingleton::mergeRecords(catalogue, answer, changed);
  EXPECT_EQ(ids(catalogue), (std::vector<std::string>{"a", "b", "c", "e"}));
  // Pointer equality: the merged slot holds the answer's record object itself, not a copy of its
  // fields.
  EXPECT_EQ(catalogue[2], answer[1]);
  // The first "e" of the answer (link "1") is appended, and the later "e" (link "9") is dropped.
  EXPECT_EQ(catalogue[3], answer[0]);
  // Only "c" is reported, because its link went from "1" to "2". "a" has the same link, and "e"
  // was not in the catalogue before.
  EXPECT_EQ(changed, std::vector<std::string>{"c"});
}

TEST_F(SyncTest, EmptyAnswerKeepsTheCachesButRebuildsTopListsAndTheCurrentList) {
  firstSync();
  const auto stored = defaults().objectForKey("kSaveAll_2.5");
  // An answer with no records.
  server_->answerFind("Wallpaper", {});
  server_->clearLog();
  loadedNotifications.clear();
  catalogue_->loadWallpappersWithSkip(0);
  runFor(1);

  EXPECT_EQ(defaults().objectForKey("kSaveAll_2.5"), stored);
  EXPECT_EQ(defaults().dateForKey("lastUpdate_2.5"), wallClock(30));
  // One top-list build queries Saves3 three times and each of the other eight tables once, eleven
  // lists in all. Three Saves3 calls mean exactly one rebuild.
  EXPECT_EQ(calls("classes/Saves3").size(), 3u);
  // Exactly one loaded notification, carrying false. A restore from the snapshot at creation posts
  // true instead.
  EXPECT_EQ(loadedNotifications, std::vector<bool>{false});
}

TEST_F(SyncTest, PromoAndCatalogueBuildTheListWhicheverAnswersSecond) {
  struct Case {
    const char* name;
    bool promoFirst;
    bool promoFails;
  };
  for (const Case& c : {Case{"promo first", true, false}, Case{"catalogue first", false, false},
                        Case{"failed promo first", true, true}, Case{"failed promo second", false, true}}) {
    SCOPED_TRACE(c.name);
    // Resets the whole fixture, server answers included, between cases.
    TearDown();
    SetUp();
    // The last argument orders the two answers, so that the one given 1 comes after the one given
    // 0.
    server_->answerFind("Wallpaper", array({wallpaper("a", 10), wallpaper("b", 20)}), c.promoFirst ? 1 : 0);
    if (c.promoFails) {
      server_->failFind("PromoWallpapers", parse::parseError(100, "offline"), c.promoFirst ? 0 : 1);
    } else {
      server_->answerFind("PromoWallpapers", array({promo("p", 1)}), c.promoFirst ? 0 : 1);
    }
    createCatalogue();
    catalogue_->loadPromoWallpapers();
    catalogue_->loadWallpappersWithSkip(0);
    runFor(0.5);
    // Half a second in, neither answer has built the list or sent a notification.
    EXPECT_TRUE(loadedNotifications.empty());
    EXPECT_FALSE(catalogue_->currentWallpappers());
    runFor(1);
    // The promo entry comes before the catalogue, which is ordered b (20) before a (10). Without a
    // promo, the list holds only the catalogue.
    EXPECT_EQ(currentIds(), c.promoFails ? (std::vector<std::string>{"b", "a"})
                                         : (std::vector<std::string>{"p", "b", "a"}));
    EXPECT_EQ(loadedNotifications.size(), 1u);
  }
}

TEST_F(SyncTest, FailedQueryIsReissuedWithABackoffThatASuccessResets) {
  server_->failFind("Wallpaper", parse::parseError(100, "offline"));
  createCatalogue();
  catalogue_->loadPromoWallpapers();
  catalogue_->loadWallpappersWithSkip(0);
  // The first query fails, and a re-issue is scheduled after the first delay.
  runUntilIdle();

  // Each check runs to just before the re-issue is due (the previous one ran 0.05 s ago), then past it.
  std::vector<double> delays;
  for (int i = 0; i < 7; ++i) {
    delays.push_back(catalogue_->catalogueRetryDelay());
    const auto before = calls("classes/Wallpaper").size();
    runFor(catalogue_->catalogueRetryDelay() - (i == 0 ? 0.05 : 0.1));
    EXPECT_EQ(calls("classes/Wallpaper").size(), before);
    runFor(0.1);
    EXPECT_EQ(calls("classes/Wallpaper").size(), before + 1);
  }
  // The delay doubles from 2 s on each failure and stops growing at 60 s.
  EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 32, 60, 60}));
  // After the first query and seven re-issues, numberOfEnter reads 8.
  EXPECT_EQ(catalogue_->numberOfEnter(), 8);
  // The re-issues do not load the interstitial ad again.
  EXPECT_EQ(catalogue_->interstitialLoads, 1);

  server_->answerFind("Wallpaper", array({wallpaper("a", 10)}));
  // 60 s covers whatever re-issue is pending, and that query now succeeds.
  runFor(60);
  // A success resets the delay to 0, and no further re-issue comes in the following 600 s.
  EXPECT_EQ(catalogue_->catalogueRetryDelay(), 0);
  const auto after = calls("classes/Wallpaper").size();
  runFor(600);
  EXPECT_EQ(calls("classes/Wallpaper").size(), after);
}

TEST_F(SyncTest, NewQueryReplacesAPendingRetry) {
  server_->failFind("Wallpaper", parse::parseError(100, "offline"));
  createCatalogue();
  catalogue_->loadWallpappersWithSkip(0);
  // The failed first query has scheduled a re-issue 2 s after it.
  runFor(1);
  catalogue_->loadWallpappersWithSkip(0);
  runFor(1);
  // The second call to loadWallpappersWithSkip issued its own query, one second after the first.
  EXPECT_EQ(calls("classes/Wallpaper").size(), 2u);
  runFor(4);
  // One chain of retries, not two.
  EXPECT_EQ(calls("classes/Wallpaper").size(), 3u);
}

TEST_F(SyncTest, FullAnswerIsPagedAndTheUpdateTimeStoredAfterTheLastPage) {
  // A page is full by the rows the server sent: a malformed row the client drops still fills its place.
  struct Case {
    const char* name;
    std::optional<Value> badRow;
  };
  const Case cases[] = {
      {"every row a record", std::nullopt},
      {"a row without an object id", Value(Value::Dictionary{{"order", 5}})},
      {"a row that is not an object", Value("not a record")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restartProcess();
    defaults().removeObjectForKey("lastUpdate_2.5");
    defaults().removeObjectForKey("kSaveAll_2.5");
    Value::Array full;
    // Orders 20000 down to 10001 keep the page in the query's descending order. All rows share
    // update time 5.
    for (int i = 0; i < 10000; ++i) full.emplace_back(wallpaper("w" + std::to_string(i), 20000 - i, {}, 5));
    // The bad row takes the place of one record, so only 9999 records are kept. The server still
    // sent 10000 rows, so the page counts as full and a next page is asked for.
    if (c.badRow) full[1234] = *c.badRow;
    const std::size_t firstPageRecords = c.badRow ? 9999 : 10000;
    Value::Array rest{Value(wallpaper("z", 1, {}, 9))};
    server_->clearLog();
    // The answers in order: a full first page, a failure for the second page, then a full first
    // page and a one-record last page for the re-issued query.
    server_->script(
        "GET", "classes/Wallpaper",
        {parse::FakeServer::Answer{Value(Value::Dictionary{{"results", full}}), std::nullopt, 0},
         parse::FakeServer::Answer{Value(), parse::parseError(100, "offline"), 0},
         parse::FakeServer::Answer{Value(Value::Dictionary{{"results", full}}), std::nullopt, 0},
         parse::FakeServer::Answer{Value(Value::Dictionary{{"results", rest}}), std::nullopt, 0}});
    // Captured only to keep the logged errors of the malformed rows out of the test output.
    foundation::ConsoleCapture quiet;
    createCatalogue();
    catalogue_->loadPromoWallpapers();
    catalogue_->loadWallpappersWithSkip(0);
    runUntilIdle();

    // The second page failed: nothing merged, no update time that would skip the unseen records.
    EXPECT_FALSE(defaults().objectForKey("lastUpdate_2.5"));
    EXPECT_TRUE(catalogue_->allWallpapers()->empty());
    // Just past the 2 s first re-issue delay, so exactly one re-issue has run.
    runFor(2.01);

    auto queries = calls("classes/Wallpaper");
    ASSERT_EQ(queries.size(), 4u);
    // The next page skips the 10000 rows of a full page, the query's limit.
    EXPECT_EQ(queries[1].parameters.get("skip"), Value(10000));
    // The re-issued query starts where the first began, whatever the pages before the failure held.
    EXPECT_EQ(queries[2].parameters.get("skip").integerValue(), 0);
    EXPECT_EQ(queries[3].parameters.get("skip"), Value(10000));
    // The page after a re-issue is still part of a full load, with no updatedAt bound.
    EXPECT_FALSE(queries[3].parameters.get("where").find("updatedAt"));
    EXPECT_EQ(catalogue_->allWallpapers()->size(), firstPageRecords + 1);
    EXPECT_EQ(catalogue_->allWallpapers()->back()->objectId(), "z");
    // The update time is the newest of the full answer: 5 on the first page and 9 on "z".
    EXPECT_EQ(defaults().dateForKey("lastUpdate_2.5"), wallClock(9));
  }
}

TEST_F(SyncTest, TheCatalogueTakesOverTheLaunchsReadOnlyWhileThatSnapshotIsStillStored) {
  firstSync();
  const std::vector<std::string> stored{"c", "b", "a"};
  // Read beside the launch, then taken over.
  restartProcess();
  // Reads the stored snapshot on a worker, and runUntilIdle lets that read finish before the
  // catalogue is made.
  DataParseSingleton::prefetchStoredCatalogue();
  runUntilIdle();
  createCatalogue();
  EXPECT_EQ(ids(*catalogue_->allWallpapers()), stored);

  // Read beside the launch, then another catalogue stored before the catalogue was made: the stored one
  // holds.
  restartProcess();
  DataParseSingleton::prefetchStoredCatalogue();
  runUntilIdle();
  const auto other = std::make_shared<tesvane::WallpaperRecord>("Wallpaper", "z", std::nullopt,
                                                                Value::Dictionary{{"order", 5}});
  // Stores a different snapshot after the prefetched read has finished. The catalogue made next
  // shows "z", not the prefetched c, b, a.
  ASSERT_TRUE(defaults().setJson(DataParseSingleton::snapshotJson({other}), "kSaveAll_2.5"));
  createCatalogue();
  EXPECT_EQ(ids(*catalogue_->allWallpapers()), std::vector<std::string>{"z"});

  // Not started when the catalogue is made: the catalogue reads the snapshot itself, the worker does nothing.
  restartProcess();
  DataParseSingleton::prefetchStoredCatalogue();
  // The prefetch has not run yet, so the catalogue reads "z" itself.
  createCatalogue();
  EXPECT_EQ(ids(*catalogue_->allWallpapers()), std::vector<std::string>{"z"});
  runUntilIdle();
  // Discards whatever the late worker read, so it cannot carry into the next test.
  DataParseSingleton::dropPrefetchedCatalogue();
}

TEST_F(SyncTest, RepeatedAnswersCoalesceTheTopListRebuild) {
  createCatalogue();
  catalogue_->loadPromoWallpapers();
  // Five answers in a row. By the counts below they lead to two top-list builds, not five.
  for (int i = 0; i < 5; ++i) catalogue_->loadWallpappersWithSkip(0);
  runFor(10);
  // Eleven lists per build: the running build and one more for the answers that came meanwhile.
  EXPECT_EQ(calls("classes/Saves3").size(), 6u);
  EXPECT_EQ(calls("classes/TopEurope").size(), 2u);
}

TEST_F(SyncTest, RestartRestoresTheSnapshotAndNewsTheScreens) {
  firstSync();
  restartProcess();
  // The server fails, so all that the catalogue shows comes from the stored snapshot.
  server_->failFind("Wallpaper", parse::parseError(100, "offline"));
  createCatalogue();
  EXPECT_EQ(ids(*catalogue_->allWallpapers()), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(loadedNotifications, std::vector<bool>{true});
  // Restored records have no update time, so the stored snapshot does not carry it.
  EXPECT_EQ(catalogue_->allWallpapers()->front()->updatedAt(), std::nullopt);

  // Offline with a cached catalogue, New is still built from the cache.
  EXPECT_EQ(catalogue_->lastCategoryIndexPath(), (foundation::IndexPath{0, 0}));
  catalogue_->loadPromoWallpapers();
  catalogue_->loadWallpappersWithSkip(0);
  runFor(1);
  EXPECT_EQ(currentIds(), (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(SyncTest, NewApplicationVersionStartsWithoutTheOldCaches) {
  firstSync();
  restartProcess();
  // With the short version string changed, the catalogue made next does not restore the earlier
  // snapshot.
  foundation::Bundle::main().setInfoValue("CFBundleShortVersionString", Value("2.6"));
  createCatalogue();
  EXPECT_TRUE(catalogue_->allWallpapers()->empty());
  EXPECT_TRUE(loadedNotifications.empty());
  catalogue_->loadWallpappersWithSkip(0);
  runUntilIdle();
  // With no stored update time, the next query asks for the whole catalogue.
  EXPECT_FALSE(calls("classes/Wallpaper").back().parameters.get("where").find("updatedAt"));
}

TEST_F(SyncTest, CategoriesRefillTheRestoredListInPlaceWithoutPrefetching) {
  // Sets up a resources root whose English strings table maps "locale" to "ru", and points the
  // main bundle at it.
  const std::filesystem::path strings = std::filesystem::path(home_->path()) / "resources" / "strings";
  std::filesystem::create_directories(strings);
  std::ofstream(strings / "en.strings") << "\"locale\" = \"ru\";\n";
  foundation::Bundle::main().setResourcesRoot((std::filesystem::path(home_->path()) / "resources").string());
  server_->answerFind("Category", array({category("k1", "Cats", 1), category("k2", "Dogs", 2)}));
  createCatalogue();
  runUntilIdle();
  // The first category answer prefetches each category's image.
  EXPECT_EQ(catalogue_->prefetched,
            (std::vector<std::string>{"http://media.test/c/k1.png", "http://media.test/c/k2.png"}));
  const auto query = calls("classes/Category").front().parameters;
  // Categories are asked for in ascending order, up to 1000, with ruName and name included.
  EXPECT_EQ(query.get("limit"), Value(1000));
  EXPECT_EQ(query.get("order"), Value("order"));
  EXPECT_EQ(query.get("include"), Value("ruName,name"));
  EXPECT_TRUE(defaults().objectForKey("lastUpdateCategory_2.5"));

  restartProcess();
  server_->answerFind("Category", array({category("k3", "Birds", 1)}));
  createCatalogue();
  // Right at creation, the categories of the last launch's snapshot are shown.
  auto restored = catalogue_->allCategories();
  EXPECT_EQ(ids(*restored), (std::vector<std::string>{"k1", "k2"}));
  runUntilIdle();
  // After the answer, the same list object is refilled in place with "k3", so holders of the
  // restored list see the new contents.
  EXPECT_EQ(catalogue_->allCategories(), restored);
  EXPECT_EQ(ids(*restored), std::vector<std::string>{"k3"});
  // This catalogue prefetched no category image while refilling the restored list.
  EXPECT_TRUE(catalogue_->prefetched.empty());
  EXPECT_EQ(ids(DataParseSingleton::convertArrayBack(defaults().objectForKey("kSaveAllCategory_2.5"))),
            std::vector<std::string>{"k3"});

  // An empty or failed answer changes nothing.
  server_->answerFind("Category", {});
  catalogue_->loadCategories();
  server_->failFind("Category", parse::parseError(100, "offline"));
  catalogue_->loadCategories();
  runUntilIdle();
  EXPECT_EQ(ids(*catalogue_->allCategories()), std::vector<std::string>{"k3"});
}

TEST_F(SyncTest, TheStoredCategorySnapshotIsTheLastAnswersWhateverOrderBackgroundWorkRunsIn) {
  // Background work runs in the reverse of its queued order, so snapshot writes can finish out of
  // answer order.
  foundation::RunLoop::main().setConcurrentWorkReversedForTesting(true);
  auto answer = [](const char* id) {
    return parse::FakeServer::Answer{Value(Value::Dictionary{{"results", array({category(id, id, 1)})}}),
                                     std::nullopt, 0};
  };
  // Making the catalogue and the two loads below use one scripted answer each.
  server_->script("GET", "classes/Category", {answer("k1"), answer("k2"), answer("k3")});
  createCatalogue();
  catalogue_->loadCategories();
  catalogue_->loadCategories();
  runUntilIdle();
  const auto shown = ids(*catalogue_->allCategories());
  ASSERT_EQ(shown.size(), 1u);
  // Whichever answer is shown, the stored category snapshot matches it.
  EXPECT_EQ(ids(DataParseSingleton::convertArrayBack(defaults().objectForKey("kSaveAllCategory_2.5"))),
            shown);
}

TEST_F(SyncTest, TitleBadgesNeedAnImageAndTheActiveKey) {
  server_->answerFind("WallpaperTitles",
                      array({Value::Dictionary{
                          {"objectId", "t1"}, {"url", "http://media.test/t/1.png"}, {"isActive", true}}}));
  createCatalogue();
  runUntilIdle();
  EXPECT_EQ(ids(*catalogue_->wallpaperTitles()), std::vector<std::string>{"t1"});
  // The title's image is prefetched once the title is accepted.
  EXPECT_EQ(catalogue_->prefetched, std::vector<std::string>{"http://media.test/t/1.png"});
  // The query takes only titles that have an image url and an isActive field.
  EXPECT_EQ(calls("classes/WallpaperTitles").front().parameters.get("where"),
            Value(Value::Dictionary{{"url", Value::Dictionary{{"$exists", true}}},
                                    {"isActive", Value::Dictionary{{"$exists", true}}}}));
}

TEST_F(SyncTest, SplashTimeoutComesFromTheServerConfiguration) {
  server_->answerConfig({{"splashScreenTimeoutInSeconds", 2.5}});
  bool fetched = false;
  // The configuration has to be fetched before the catalogue is made for the timeout to apply.
  parse::Config::getConfigInBackgroundWithBlock([&](auto, auto) { fetched = true; });
  runUntilIdle();
  ASSERT_TRUE(fetched);
  createCatalogue();
  catalogue_->loadWallpappersWithSkip(0);
  // With the 2.5 s timeout, the start screen is still up at 2.4 s and ended by 2.6 s.
  runFor(2.4);
  EXPECT_EQ(catalogue_->startScreenEnded, 0);
  runFor(0.2);
  EXPECT_EQ(catalogue_->startScreenEnded, 1);
}

TEST_F(SyncTest, CurrentDateStringIsGmt) {
  createCatalogue();
  // The fixture's wall clock is formatted in ISO 8601 with milliseconds, in UTC with a Z suffix.
  EXPECT_EQ(catalogue_->currDateStr(), "2026-01-15T12:00:00.000Z");
}

}  // namespace
}  // namespace testing_support
