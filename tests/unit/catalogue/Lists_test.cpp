/*
 * Tests how the catalogue builds the list shown for a menu selection. updateCurrentArray takes an
 * index path and picks New, All, the weekly top, favourites, a category or a stored top list. It
 * then places promotional entries and the secret wallpaper and posts ImagesLoadedNotification with
 * a flag. The tests show the flag is true for a new selection and false for the same entry again.
 * Each test stores a snapshot under the version key, creates the catalogue over it, and reads the
 * result through currentIds, the category id, the recorded path and the popups. Further tests
 * cover the shown-wallpaper set, iCloud favourites, the legacy favourites key and the lifetime of
 * built lists.
 */
#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "catalogue/TopManager.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/icloud/UbiquitousKeyValueStore.h"

namespace testing_support {
namespace {

using foundation::IndexPath;
using foundation::Value;
using tesvane::DataParseSingleton;
using tesvane::WallpaperRecord;
using tesvane::WallpaperRecordPtr;
using tesvane::WallpaperRecords;
using Ids = std::vector<std::string>;

class ListsTest : public CatalogueTest {
 protected:
  // Builds a record in memory rather than in REST form, available from thirty days before the
  // clock start and with no saves; entries of extra replace these key by key.
  static WallpaperRecordPtr record(const std::string& id, double order, Value::Dictionary extra = {}) {
    Value::Dictionary data{{"order", order},
                           {"availableFrom", wallClock(-86400 * 30)},
                           {"ipadRetina_RU", "http://media.test/w/" + id + ".jpg"},
                           {"savesCount", 0}};
    for (auto& [key, value] : extra) data[key] = value;
    return std::make_shared<WallpaperRecord>("Wallpaper", id, std::nullopt, std::move(data));
  }
  static WallpaperRecordPtr promoRecord(const std::string& id, double position) {
    return std::make_shared<WallpaperRecord>(
        "PromoWallpapers", id, std::nullopt,
        Value::Dictionary{{"appName", "otherapp://"}, {"wallpaperId", id}, {"position", position}});
  }
  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }
  // Stores the catalogue snapshot and creates the catalogue over it; the creation's notification is dropped.
  void createWith(const WallpaperRecords& records) {
    // The key's suffix matches the application version 2.5 that CatalogueProcess sets, so the
    // catalogue reads this snapshot at creation.
    defaults().setObject(DataParseSingleton::convertArray(records), "kSaveAll_2.5");
    createCatalogue();
    runUntilIdle();
    // Dropping creation's notification leaves each test counting only its own selections.
    loadedNotifications.clear();
  }
  void markShown(const Ids& shown) {
    // kWallpapersIsShowed holds a plain array of ids.
    defaults().setObject(Value(Value::Array(shown.begin(), shown.end())), "kWallpapersIsShowed");
  }
  void select(IndexPath path, const DataParseSingleton::Sender& sender = nullptr) {
    catalogue_->updateCurrentArray(path, sender);
  }
};

TEST_F(ListsTest, ScrollFlagIsNoForTheSameEntryAgain) {
  // Lists sort by descending order, so b (order 2) comes before a (order 1).
  createWith({record("a", 1), record("b", 2)});
  select({0, 1});
  select({0, 1});
  select({0, 0});
  // True for the first selection of All, false for the same path again, and true for the switch to
  // New.
  EXPECT_EQ(loadedNotifications, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(currentIds(), (Ids{"b", "a"}));
  // New (row 0) reports category id "0", and All (row 1) reports "1".
  EXPECT_EQ(catalogue_->currentCategoryId(), "0");
}

TEST_F(ListsTest, NewWithoutUnseenWallpapersSwitchesToAllWithoutSender) {
  createWith({record("a", 1), record("b", 2)});
  markShown({"a", "b"});
  select({0, 0});
  // With every wallpaper shown, New selects All itself first, so the recorded path and category id
  // end as All's.
  EXPECT_EQ(loadedNotifications.size(), 2u);  // the nested All selection, then this one
  EXPECT_EQ(currentIds(), (Ids{"b", "a"}));
  EXPECT_EQ(catalogue_->lastCategoryIndexPath(), (IndexPath{0, 1}));
  EXPECT_EQ(catalogue_->currentCategoryId(), "1");
  EXPECT_TRUE(catalogue_->popups.empty());
}

TEST_F(ListsTest, NewWithoutUnseenWallpapersAndASenderFinishesOnTheShownListThenAsksThePopup) {
  auto category = std::make_shared<WallpaperRecord>("Category", "k1");
  createWith({record("a", 1, {{"categories", "k1"}}), record("b", 2, {{"categories", "k1"}})});
  // The single category k1 becomes row 0 of section 1.
  catalogue_->setAllCategories(std::make_shared<WallpaperRecords>(WallpaperRecords{category}));
  catalogue_->setPromoWallpapers(std::make_shared<WallpaperRecords>(WallpaperRecords{promoRecord("p", 1)}));
  select({1, 0});
  const auto shownList = catalogue_->currentWallpappers();
  markShown({"a", "b"});
  loadedNotifications.clear();

  // The tap finishes its selection on the list shown (New's promotional entries placed, the screens told to
  // go to the top); the list a screen holds is not changed under it.
  select({0, 0}, screen());
  ASSERT_EQ(catalogue_->popups.size(), 1u);
  EXPECT_EQ(catalogue_->popups[0].name, "NoAllWallpapers");
  EXPECT_EQ(currentIds(), (Ids{"p", "b", "a"}));
  // The list handed out earlier still reads b, a, so the catalogue replaced its list rather than
  // editing the one a screen holds.
  EXPECT_EQ(ids(*shownList), (Ids{"b", "a"}));
  EXPECT_EQ(loadedNotifications, std::vector<bool>{true});

  // Calling the popup's block with 2 leaves the ids as they are but moves the category id to All's
  // "1" and posts the flag false.
  catalogue_->popups[0].block(2, nullptr);
  EXPECT_EQ(currentIds(), (Ids{"p", "b", "a"}));
  EXPECT_EQ(catalogue_->currentCategoryId(), "1");
  EXPECT_EQ(loadedNotifications, (std::vector<bool>{true, false}));
}

TEST_F(ListsTest, PromotionalEntriesOnlyOnNewAndAllOfPhonesAtLeast568PointsTall) {
  struct Case {
    const char* name;
    tesvane::DeviceMeasures device;
    IndexPath path;
    bool placed;
  };
  // Only New (0,0) and All (0,1) receive promotion, and only on phones (first value 0) at least
  // 568 points tall. The pad, the 480 phone and the weekly top (0,2) get none.
  const Case cases[] = {
      {"phone 480", {0, 480, 2}, {0, 0}, false},  {"phone 568", {0, 568, 2}, {0, 0}, true},
      {"iPad", {1, 1024, 2}, {0, 1}, false},      {"phone all", {0, 812, 3}, {0, 1}, true},
      {"weekly top", {0, 812, 3}, {0, 2}, false},
  };
  // a's saves give the weekly top a non-empty fallback list, so front() has an entry to read in
  // every case.
  createWith({record("a", 1, {{"savesCount", 3}}), record("b", 2)});
  catalogue_->setPromoWallpapers(std::make_shared<WallpaperRecords>(WallpaperRecords{promoRecord("p", 1)}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The device is read at the next selection, so changing it on the live catalogue is enough.
    catalogue_->device = c.device;
    select(c.path);
    EXPECT_EQ(currentIds().front() == "p", c.placed);
  }
}

TEST_F(ListsTest, NewLeavesOutPromotionalEntriesAlreadyShown) {
  createWith({record("a", 1), record("b", 2)});
  catalogue_->setPromoWallpapers(
      std::make_shared<WallpaperRecords>(WallpaperRecords{promoRecord("p", 1), promoRecord("q", 2)}));
  // p is already shown, so New leaves it out and q (position 2) takes index 1: b, q, a. All keeps
  // both promotional entries.
  markShown({"p"});
  select({0, 0});
  EXPECT_EQ(currentIds(), (Ids{"b", "q", "a"}));
  select({0, 1});
  EXPECT_EQ(currentIds(), (Ids{"p", "q", "b", "a"}));
}

TEST_F(ListsTest, PromotionalEntriesAndTheSecretWallpaperTakeTheirPlaces) {
  WallpaperRecords records;
  for (int i = 0; i < 10; ++i) {
    records.push_back(record("w" + std::to_string(i), 100 - i,
                             i == 7 ? Value::Dictionary{{"isSecretWallpaper", true}} : Value::Dictionary{}));
  }
  createWith(records);
  catalogue_->setPromoWallpapers(std::make_shared<WallpaperRecords>(
      WallpaperRecords{promoRecord("p1", 1), promoRecord("p3", 3), promoRecord("p6", 6)}));
  select({0, 1});
  // Position n puts a promotional entry at index n - 1: p1 at 0, p3 at 2 and p6 at 5. The secret
  // wallpaper w7 ends at index 4, ahead of w2.
  EXPECT_EQ(currentIds(),
            (Ids{"p1", "w0", "p3", "w1", "w7", "p6", "w2", "w3", "w4", "w5", "w6", "w8", "w9"}));
  EXPECT_EQ(catalogue_->lastSecretWallpaper()->objectId(), "w7");
}

TEST_F(ListsTest, WithTheSwitchOffTheKeptSecretWallpaperStaysWhereItsOrderPutsIt) {
  WallpaperRecords records;
  for (int i = 0; i < 8; ++i) {
    records.push_back(record("w" + std::to_string(i), 100 - i,
                             i == 7 ? Value::Dictionary{{"isSecretWallpaper", true}} : Value::Dictionary{}));
  }
  createWith(records);
  select({0, 1});
  // Without promotion the secret w7 (order 93) still stands at index 4, right after w3.
  EXPECT_EQ(currentIds(), (Ids{"w0", "w1", "w2", "w3", "w7", "w4", "w5", "w6"}));
  // The same snapshot, so the same records; the secret chosen before is kept but no longer placed.
  setRemote({{"secret_wallpaper", 0}});
  for (IndexPath path : {IndexPath{0, 1}, IndexPath{0, 0}}) {
    select(path);
    EXPECT_EQ(currentIds(), (Ids{"w0", "w1", "w2", "w3", "w4", "w5", "w6", "w7"}));
  }
  EXPECT_EQ(catalogue_->lastSecretWallpaper()->objectId(), "w7");
}

TEST_F(ListsTest, PromotionalEntryWithoutAPlaceGoesBeforeTheLastRecord) {
  createWith({record("a", 3), record("b", 2), record("c", 1)});
  catalogue_->setPromoWallpapers(
      std::make_shared<WallpaperRecords>(WallpaperRecords{promoRecord("p0", 0), promoRecord("p9", 9)}));
  select({0, 1});
  // Position 0 has no index and 9 lies past the three records, so both go before c, the last
  // record, in the order given.
  EXPECT_EQ(currentIds(), (Ids{"a", "b", "p0", "p9", "c"}));
}

TEST_F(ListsTest, PromotionalEntryWithAPlaceBeyondAnyIndexGoesBeforeTheLastRecord) {
  createWith({record("a", 3), record("b", 2), record("c", 1)});
  catalogue_->setPromoWallpapers(std::make_shared<WallpaperRecords>(
      WallpaperRecords{promoRecord("n", -4294967296.0), promoRecord("p", 4294967297.0)}));
  select({0, 1});
  // -4294967296 is -2^32 and 4294967297 is 2^32 + 1; both count as beyond every index and go
  // before c.
  EXPECT_EQ(currentIds(), (Ids{"a", "b", "n", "p", "c"}));
}

TEST_F(ListsTest, InsertOnAnEmptyListDoesNothing) {
  createWith({});
  select({0, 1});
  // Inserting at index 3 into an empty list adds nothing.
  catalogue_->insertWallpaperToPosition(3, record("x", 1));
  EXPECT_TRUE(currentIds().empty());
}

TEST_F(ListsTest, SecretWallpaperFollowsTheRemoteSwitchAndIsKeptWhenOff) {
  createWith({record("a", 2), record("s", 1, {{"isSecretWallpaper", true}})});
  setRemote({{"secret_wallpaper", 2}});
  select({0, 1});
  // With the switch at 2 no secret wallpaper is chosen.
  EXPECT_EQ(catalogue_->lastSecretWallpaper(), nullptr);
  setRemote({});
  // With the value absent a secret wallpaper is chosen; with it at 0 afterwards, the chosen one is
  // kept.
  select({0, 1});
  ASSERT_TRUE(catalogue_->lastSecretWallpaper());
  setRemote({{"secret_wallpaper", 0}});
  select({0, 1});
  EXPECT_EQ(catalogue_->lastSecretWallpaper()->objectId(), "s");
}

TEST_F(ListsTest, ShownWallpapers) {
  createWith({record("a", 2), record("s", 1, {{"isSecretWallpaper", true}})});
  // An empty id is refused, the first add returns true, and adding the same id again returns
  // false.
  EXPECT_FALSE(catalogue_->addShowedWallpaper(""));
  EXPECT_TRUE(catalogue_->addShowedWallpaper("a"));
  EXPECT_FALSE(catalogue_->addShowedWallpaper("a"));
  EXPECT_FALSE(catalogue_->isWallpapersShowed("zz"));
  select({0, 1});  // chooses the secret wallpaper
  // Once a secret wallpaper is chosen, an id not in the catalogue reads as shown, while the secret
  // one reads as not shown.
  EXPECT_TRUE(catalogue_->isWallpapersShowed("zz"));
  EXPECT_FALSE(catalogue_->isWallpapersShowed("s"));
  // s (order 1) is the last record and carries the last-unviewed-secret flag until it is marked
  // shown.
  EXPECT_TRUE(catalogue_->allWallpapers()->back()->isLastSecretUnviewedWallpaper());
  catalogue_->addShowedWallpaper("s");
  EXPECT_TRUE(catalogue_->isWallpapersShowed("s"));
  EXPECT_FALSE(catalogue_->allWallpapers()->back()->isLastSecretUnviewedWallpaper());
  foundation::ConsoleCapture console;
  catalogue_->removeShowedWallpaper("a");
  EXPECT_TRUE(console.contains("remove showed wallpaper a"));
  // After a is removed only s remains in the stored array.
  EXPECT_EQ(defaults().objectForKey("kWallpapersIsShowed"), Value(Value::Array{"s"}));
}

TEST_F(ListsTest, WeeklyTopFallsBackWeekByWeekThenToTheStaticTop) {
  foundation::RunLoop::setWallClock(
      foundation::Date::fromIso8601("2026-01-01T12:00:00.000Z")->timeIntervalSince1970());
  createWith({record("a", 2, {{"savesCount", 5}}), record("b", 1, {{"savesCount", 9}})});
  select({0, 2});
  // With no stored week the static top orders by savesCount: b (9) before a (5).
  EXPECT_EQ(currentIds(), (Ids{"b", "a"}));  // nothing stored: the static top
  EXPECT_EQ(catalogue_->currentCategoryId(), "2");

  // An empty stored week counts as missing: with w52 empty, the fallback goes on to w51 and shows
  // its one record.
  defaults().setObject(DataParseSingleton::convertArray({record("a", 2)}), "kTop100_w51_2025");
  defaults().setObject(DataParseSingleton::convertArray({}), "kTop100_w52_2025");
  select({0, 2});
  EXPECT_EQ(currentIds(), Ids{"a"});
}

TEST_F(ListsTest, StaticTopTakesTheHundredMostSaved) {
  WallpaperRecords records;
  // Saves run from 0 to 119, and the added record has no savesCount at all.
  for (int i = 0; i < 120; ++i) records.push_back(record("w" + std::to_string(i), i, {{"savesCount", i}}));
  records.push_back(std::make_shared<WallpaperRecord>(
      "Wallpaper", "nosaves", std::nullopt,
      Value::Dictionary{{"order", 1}, {"availableFrom", wallClock(-9999)}}));
  createWith(records);
  select({10, 5});  // nothing stored for the region: the static top
  // Only the 100 most saved remain, in descending saves from w119 to w20; w0 to w19 and the record
  // without saves are left out.
  ASSERT_EQ(currentIds().size(), 100u);
  EXPECT_EQ(currentIds().front(), "w119");
  EXPECT_EQ(currentIds().back(), "w20");
}

TEST_F(ListsTest, SectionTenReadsTheStoredTopListsOfPeriodAndRegion) {
  createWith({record("a", 2), record("b", 1)});
  struct Case {
    long row;
    const char* key;
  };
  // Row 0 reads the year list and row 1 the month list. Rows 2 to 9 read the regions in the order
  // of installEmptyServer's Top classes, from TopNorthAmerica at 2 to TopAnother at 9.
  const Case cases[] = {{0, "kTop100Year_y2025"},       {1, "kTop100Month_m12_2025"},
                        {2, "TopNorthAmerica_w3_2026"}, {5, "TopMiddleEast_w3_2026"},
                        {6, "TopEurope_w3_2026"},       {9, "TopAnother_w3_2026"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    defaults().setObject(DataParseSingleton::convertArray({record("b", 1)}), c.key);
    select({10, c.row});
    EXPECT_EQ(currentIds(), Ids{"b"});
    // Stored top lists report category id "0".
    EXPECT_EQ(catalogue_->currentCategoryId(), "0");
    // Removing each key keeps the next case from reading it.
    defaults().removeObjectForKey(c.key);
  }
}

TEST_F(ListsTest, EntriesOutsideTheMenuSelectNothing) {
  createWith({record("a", 1)});
  catalogue_->setAllCategories(std::make_shared<WallpaperRecords>(
      WallpaperRecords{std::make_shared<WallpaperRecord>("Category", "k1")}));
  select({0, 1});
  const auto shown = catalogue_->currentWallpappers();
  loadedNotifications.clear();
  for (IndexPath path :
       {IndexPath{0, 3}, IndexPath{0, 7}, IndexPath{10, 10}, IndexPath{10, -1}, IndexPath{500, 0}}) {
    SCOPED_TRACE(std::to_string(path.section) + "," + std::to_string(path.row));
    select(path);
    EXPECT_EQ(catalogue_->currentWallpappers(), shown);
    EXPECT_EQ(catalogue_->lastCategoryIndexPath(), path);
    EXPECT_EQ(catalogue_->currentCategoryId(), "1");
  }
  // A category row past the list selects nothing either, and its path is recorded all the same.
  select({0, 1});
  const auto all = catalogue_->currentWallpappers();
  loadedNotifications.clear();
  for (IndexPath path : {IndexPath{1, 1}, IndexPath{2, -1}, IndexPath{2, 7}}) {
    SCOPED_TRACE(std::to_string(path.section) + "," + std::to_string(path.row));
    select(path);
    EXPECT_EQ(catalogue_->currentWallpappers(), all);
    EXPECT_EQ(catalogue_->lastCategoryIndexPath(), path);
    EXPECT_EQ(catalogue_->currentCategoryId(), "1");
  }
  // None of these selections posted a notification.
  EXPECT_TRUE(loadedNotifications.empty());
}

TEST_F(ListsTest, ACategoryWithAnEmptyIdListsNothing) {
  createWith({record("a", 1, {{"categories", "k1"}}), record("b", 2)});
  catalogue_->setAllCategories(std::make_shared<WallpaperRecords>(
      WallpaperRecords{std::make_shared<WallpaperRecord>("Category", "")}));
  // A category with an empty id matches no record, not even b, which has no categories.
  select({2, 0});
  EXPECT_EQ(currentIds(), Ids{});
}

TEST_F(ListsTest, CategoryListsMatchTheIdWithoutRegardToCase) {
  // categories is a comma-separated list matched without regard to case. a ("xx,abc,yy") and b
  // ("ABC") match AbC, while c and d do not. Sorted by order, b (3) comes before a (1).
  createWith({record("a", 1, {{"categories", "xx,abc,yy"}}), record("b", 3, {{"categories", "ABC"}}),
              record("c", 2, {{"categories", "zzz"}}), record("d", 4)});
  catalogue_->setAllCategories(std::make_shared<WallpaperRecords>(
      WallpaperRecords{std::make_shared<WallpaperRecord>("Category", "other"),
                       std::make_shared<WallpaperRecord>("Category", "AbC")}));
  select({1, 1});
  EXPECT_EQ(currentIds(), (Ids{"b", "a"}));
  // The category id keeps the category's own spelling, not a record's.
  EXPECT_EQ(catalogue_->currentCategoryId(), "AbC");
}

TEST_F(ListsTest, FavouritesInStoredOrderOrThePopupWhenThereAreNone) {
  createWith({record("a", 1)});
  select({0, 1});
  const auto shown = catalogue_->currentWallpappers();
  loadedNotifications.clear();

  // Without a sender an empty favourites list raises no popup; with a sender the NoFavorites popup
  // is recorded and nothing else changes.
  select({0, 4});
  EXPECT_TRUE(catalogue_->popups.empty());
  select({0, 4}, screen());
  ASSERT_EQ(catalogue_->popups.size(), 1u);
  EXPECT_EQ(catalogue_->popups[0].name, "NoFavorites");
  EXPECT_EQ(catalogue_->currentWallpappers(), shown);
  EXPECT_TRUE(loadedNotifications.empty());
  // The list shown stays the selected one: a later iCloud refresh must not swap favourites in.
  EXPECT_EQ(catalogue_->currentCategoryId(), "1");
  EXPECT_EQ(catalogue_->lastCategoryIndexPath(), (IndexPath{0, 1}));

  // The stored order y, z is kept, although z has the higher order.
  defaults().setObject(DataParseSingleton::convertArray({record("y", 1), record("z", 5)}),
                       "kFavoriteWallpappers");
  // Now a change from the list shown: back to the first page.
  select({0, 4});
  EXPECT_EQ(currentIds(), (Ids{"y", "z"}));
  EXPECT_EQ(loadedNotifications, std::vector<bool>{true});
}

class ICloudFavouritesTest : public ListsTest {
 protected:
  // Posts an external iCloud change of the given reason carrying favorite, then lets the
  // catalogue's handler run.
  void change(int reason, std::optional<Value> favorite) {
    icloud::UbiquitousKeyValueStore::defaultStore().simulateExternalChange(reason, {{"favorite", favorite}});
    runUntilIdle();
  }
  const Value iCloudList = DataParseSingleton::convertArray({record("i", 1)});
};

TEST_F(ICloudFavouritesTest, ChangeReplacesTheShownFavourites) {
  // Favourites follow iCloud only while this Settings switch is on.
  defaults().setBool(true, "kSaveToICloud");
  defaults().setObject(DataParseSingleton::convertArray({record("old", 1)}), "kFavoriteWallpappers");
  createWith({record("a", 1)});
  select({0, 4});
  loadedNotifications.clear();
  // Favourites are the list shown, so the change replaces it and posts the flag true.
  change(icloud::ServerChange, iCloudList);
  EXPECT_EQ(currentIds(), Ids{"i"});
  EXPECT_EQ(loadedNotifications, std::vector<bool>{true});
}

TEST_F(ICloudFavouritesTest, ChangeWhileAnotherListIsShownOnlyStoresIt) {
  defaults().setBool(true, "kSaveToICloud");
  createWith({record("a", 1)});
  select({0, 0});
  loadedNotifications.clear();
  // Another list is shown, so the iCloud list is only written to the local favourites key, with no
  // rebuild and no notification.
  change(icloud::InitialSyncChange, iCloudList);
  EXPECT_EQ(defaults().objectForKey("kFavoriteWallpappers"), iCloudList);
  EXPECT_EQ(currentIds(), Ids{"a"});
  EXPECT_TRUE(loadedNotifications.empty());
}

TEST_F(ICloudFavouritesTest, IgnoredWhenSwitchedOffForQuotaOrAccountOrWhenNotAFavouritesList) {
  const Value local = DataParseSingleton::convertArray({record("old", 1)});
  defaults().setObject(local, "kFavoriteWallpappers");
  createWith({record("a", 1)});
  change(icloud::ServerChange, iCloudList);  // the Settings switch is off
  defaults().setBool(true, "kSaveToICloud");
  // Quota and account reasons are ignored even with the switch on.
  change(icloud::QuotaViolationChange, iCloudList);
  change(icloud::AccountChange, iCloudList);
  foundation::ConsoleCapture console;
  // A plain string, an array of bare ids and an absent value are not favourites lists as
  // convertArray writes them, so each is ignored and logged.
  change(icloud::ServerChange, Value("not a list"));
  change(icloud::ServerChange, Value(Value::Array{"id1", "id2"}));
  change(icloud::ServerChange, std::nullopt);
  EXPECT_EQ(defaults().objectForKey("kFavoriteWallpappers"), local);
  EXPECT_TRUE(console.contains("iCloud favorites ignored"));
}

TEST_F(ListsTest, LegacyFavouritesAreConvertedBeforeTheOldKeyGoes) {
  // The legacy key holds bare ids; "gone" names no wallpaper in the catalogue.
  defaults().setObject(Value(Value::Array{"b", "gone"}), "favoritesArr");
  createWith({record("a", 2), record("b", 1)});
  // The conversion runs between 0.4 and 0.6 seconds after creation; until then the old key stays
  // and no new list exists.
  runFor(0.4);
  EXPECT_TRUE(defaults().objectForKey("favoritesArr"));
  EXPECT_FALSE(defaults().objectForKey("kFavoriteWallpappers"));
  runFor(0.2);
  EXPECT_FALSE(defaults().objectForKey("favoritesArr"));
  // Only ids found in the catalogue survive the conversion: b is kept and gone is dropped.
  EXPECT_EQ(ids(DataParseSingleton::convertArrayBack(defaults().objectForKey("kFavoriteWallpappers"))),
            Ids{"b"});
}

TEST_F(ListsTest, LegacyConversionNeverOverwritesNewFavourites) {
  defaults().setObject(Value(Value::Array{"b"}), "favoritesArr");
  createWith({record("a", 2), record("b", 1)});
  const Value fresh = DataParseSingleton::convertArray({record("a", 2)});
  // A new list written before the conversion runs is kept as it is, yet the old key is still
  // removed.
  defaults().setObject(fresh, "kFavoriteWallpappers");
  runFor(1);
  EXPECT_EQ(defaults().objectForKey("kFavoriteWallpappers"), fresh);
  EXPECT_FALSE(defaults().objectForKey("favoritesArr"));

  // The restart keeps the device home, so the new favourites written above are still stored when
  // the legacy key is set again.
  restartProcess();
  defaults().setObject(Value(Value::Array{"a"}), "favoritesArr");
  createWith({record("a", 2)});
  runFor(1);
  EXPECT_EQ(defaults().objectForKey("favoritesArr"), Value(Value::Array{"a"}));  // a new list exists already
}

}  // namespace
}  // namespace testing_support

namespace testing_support {
namespace {

// Lists built from an unchanged snapshot share its records (it is decoded once per change); replaced lists
// are freed, and so are the records once the snapshot changes.
TEST_F(ListsTest, ReplacedListsAreFreedAfterTheBuild) {
  createWith({record("a", 1), record("b", 2)});
  select({0, 1});
  // Weak pointers watch the old lists and record without keeping them alive.
  std::weak_ptr<WallpaperRecords> oldCatalogue = catalogue_->allWallpapers();
  std::weak_ptr<WallpaperRecords> oldCurrent = catalogue_->currentWallpappers();
  std::weak_ptr<WallpaperRecord> oldRecord = catalogue_->allWallpapers()->front();
  select({0, 0});
  EXPECT_EQ(currentIds(), (Ids{"b", "a"}));
  // The old lists expire only after the run loop goes idle, so their release comes after the
  // build.
  runUntilIdle();
  EXPECT_TRUE(oldCatalogue.expired());
  EXPECT_TRUE(oldCurrent.expired());
  // The snapshot did not change, so the record a in the new list is the same object as before.
  EXPECT_EQ(catalogue_->currentWallpappers()->back(), oldRecord.lock());

  // A new snapshot that reorders a above b is decoded afresh, and the old records are freed once
  // idle.
  defaults().setObject(DataParseSingleton::convertArray({record("a", 3), record("b", 2)}), "kSaveAll_2.5");
  select({0, 0});
  EXPECT_EQ(currentIds(), (Ids{"a", "b"}));
  runUntilIdle();
  EXPECT_TRUE(oldRecord.expired());
}

// Another process (the widget, an older copy of the app) rewriting the snapshot is seen by the next build.
TEST_F(ListsTest, SnapshotWrittenByAnotherProcessIsReadAgain) {
  createWith({record("a", 1), record("b", 2)});
  select({0, 1});
  EXPECT_EQ(currentIds(), (Ids{"b", "a"}));
  // Opens the same database file as a second writer, as another process would.
  auto other = foundation::UserDefaults::openFileForTesting(defaults().databasePath());
  other->setObject(DataParseSingleton::convertArray({record("c", 5), record("a", 1)}), "kSaveAll_2.5");
  // synchronize picks up the other writer's change, and the next build reads the new snapshot.
  defaults().synchronize();
  select({0, 1});
  EXPECT_EQ(currentIds(), (Ids{"c", "a"}));
}

}  // namespace
}  // namespace testing_support
