/*
 * Integration tests of catalogue syncing against the seeded local server. Each test creates the
 * catalogue and syncs through the fixture. It then checks the in-memory lists, the snapshot and
 * dates kept in UserDefaults, and the list that each menu entry selects. Tests that change server
 * data first capture the old values and register onTearDown actions that restore them, so the
 * shared seed stays as later tests expect. Expected ids come either from the seed file through
 * seedIds or from the lists stored under their UserDefaults keys.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "CatalogueServer.h"
#include "catalogue/TopManager.h"
#include "platform/foundation/UserDefaults.h"

namespace testing_support {
namespace {

using foundation::IndexPath;
using foundation::Value;
using tesvane::DataParseSingleton;
using tesvane::TopManager;
using Ids = std::vector<std::string>;

class CatalogueSyncTest : public CatalogueServerTest {
 protected:
  foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }
  // Reads an array of ids from the seed; a missing key gives an empty list.
  Ids seedIds(const char* key) const {
    Ids out;
    const Value list = seed().get(key);
    for (const auto& id : list.array()) out.push_back(id.string());
    return out;
  }
  static bool contains(const Ids& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
  }
  // Decodes a list the app stored in UserDefaults back into records and returns their ids in
  // stored order.
  Ids stored(const std::string& key) {
    return ids(DataParseSingleton::convertArrayBack(defaults().objectForKey(key)));
  }
  // A wallpaper every list shows, with no rows in the world and North America top tables, so that "like"
  // rows can be removed again without touching seeded counters.
  std::string wallpaperWithoutTopRows() {
    // Scans Wp00000060 down to Wp00000001, for example n = 60 gives "Wp00000060". It skips ids in
    // the seed's upcoming list or its countryLimited entry, and returns the first one that has no
    // rows in either table. It returns an empty string when every candidate has rows or a query
    // fails.
    for (int n = 60; n > 0; --n) {
      char id[16];
      std::snprintf(id, sizeof id, "Wp%08d", n);
      if (contains(seedIds("upcoming"), id) || seed().get("countryLimited").find(id)) continue;
      const std::string where = "?where=%7B%22wallpaperIDString%22%3A%22" + std::string(id) + "%22%7D";
      auto world = admin("GET", "classes/Saves3" + where);
      auto region = admin("GET", "classes/TopNorthAmerica" + where);
      if (world && region && world->get("results").array().empty() &&
          region->get("results").array().empty()) {
        return id;
      }
    }
    return "";
  }
};

TEST_F(CatalogueSyncTest, FirstSyncIntoAnEmptyHome) {
  createCatalogue();
  // Before the first sync the fresh home holds no records.
  EXPECT_TRUE(catalogue_->allWallpapers()->empty());
  sync();

  const auto& all = *catalogue_->allWallpapers();
  // The snapshot under kSaveAll_2.5 must hold exactly as many records as the seed's size.
  const auto size = static_cast<std::size_t>(seed().get("size").integerValue());
  EXPECT_EQ(DataParseSingleton::convertArrayBack(defaults().objectForKey("kSaveAll_2.5")).size(), size);
  EXPECT_TRUE(defaults().dateForKey("lastUpdate_2.5"));
  // One virtual second lets the start-screen callback fire; it must fire exactly once on the first
  // catalogue.
  runFor(1);
  EXPECT_EQ(catalogue_->startScreenEnded, 1);

  // The list build filters the catalogue: no country-limited wallpaper of another country, at most three
  // upcoming ones.
  const Ids listed = ids(all);
  EXPECT_TRUE(contains(listed, "Wp00000007"));  // limited to us and ca
  EXPECT_FALSE(contains(listed, "Wp00000015"));
  const Ids upcoming = seedIds("upcoming");
  // Exactly three of the seed's upcoming wallpapers may appear, however many the seed has.
  EXPECT_EQ(std::count_if(upcoming.begin(), upcoming.end(),
                          [&](const std::string& id) { return contains(listed, id); }),
            3);

  // New: the promos at their places, the secret wallpaper fifth, live wallpapers keep their video.
  const Ids current = currentIds();
  // At least seven entries are needed so that positions 1, 4 and 5 can be checked below.
  ASSERT_GE(current.size(), 7u);
  EXPECT_EQ(current[1], "Promo00001");
  EXPECT_EQ(current[5], "Promo00002");
  ASSERT_TRUE(catalogue_->lastSecretWallpaper());
  EXPECT_EQ(current[4], catalogue_->lastSecretWallpaper()->objectId());
  for (const auto& id : seedIds("live")) {
    // Live records absent from the catalogue are skipped. Those present must keep their Video
    // field, and their model URL must equal their raw image link.
    if (auto record = catalogue_->getPfobjectWithId(id)) {
      EXPECT_TRUE(record->containsKey("Video")) << id;
      EXPECT_EQ(catalogue_->imageUrlFromModel(record), *record->imageLink());
    }
  }
  const auto still = catalogue_->getPfobjectWithId("Wp00000001");
  ASSERT_TRUE(still);
  // The URL built for a still record carries the "-x.jpg" suffix.
  EXPECT_NE(catalogue_->imageUrlFromModel(still)->find("-x.jpg"), std::string::npos);

  // Categories and title badges came along.
  EXPECT_EQ(ids(*catalogue_->allCategories()), seedIds("categories"));
  const Ids titles = ids(*catalogue_->wallpaperTitles());
  EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()),
            (std::set<std::string>{"TitleNew01", "TitleHot01", "TitleTop01"}));
}

TEST_F(CatalogueSyncTest, RestartRestoresTheSnapshotBeforeAnyAnswer) {
  createCatalogue();
  sync();
  const Ids before = ids(DataParseSingleton::convertArrayBack(defaults().objectForKey("kSaveAll_2.5")));
  // The restart keeps UserDefaults, so the new catalogue is checked against the snapshot taken
  // here.
  restartProcess();
  createCatalogue();
  // The records come from the stored snapshot at once, before any server answer.
  EXPECT_EQ(ids(*catalogue_->allWallpapers()), before);
  // Restoring posts exactly one loaded notification, with the value true.
  EXPECT_EQ(loadedNotifications, std::vector<bool>{true});
  EXPECT_EQ(ids(*catalogue_->allCategories()), seedIds("categories"));
  sync();
  // A second sync against an unchanged server leaves the stored ids as they were.
  EXPECT_EQ(ids(DataParseSingleton::convertArrayBack(defaults().objectForKey("kSaveAll_2.5"))), before);
  EXPECT_EQ(catalogue_->startScreenEnded, 0);  // not the first catalogue of this version
}

TEST_F(CatalogueSyncTest, ServerSideUpdateIsPickedUpIncrementally) {
  createCatalogue();
  sync();
  const std::string id = "Wp00000005";
  const auto original = admin("GET", "classes/Wallpaper/" + id);
  ASSERT_TRUE(original);
  // The old link is kept so the teardown action can put it back on the server.
  const std::string oldLink = original->get("ipadRetina_RU").string();
  const std::string newLink = env("TESVANE_MEDIA_URL") + "/wallpapers/changed-for-test.jpg";
  const auto position = ids(*catalogue_->allWallpapers());
  const auto lastUpdate = defaults().dateForKey("lastUpdate_2.5");
  // Three wallpapers are marked as shown before the server change; only Wp00000009 should remain
  // marked after the sync.
  catalogue_->addShowedWallpaper(id);
  catalogue_->addShowedWallpaper("Wp00000009");
  catalogue_->addShowedWallpaper("Wp00000013");

  // The change is made on the server directly with the master key, so only the incremental sync
  // can bring it to the app.
  ASSERT_TRUE(admin("PUT", "classes/Wallpaper/" + id, Value(Value::Dictionary{{"ipadRetina_RU", newLink}})));
  onTearDown([this, id, oldLink] {
    admin("PUT", "classes/Wallpaper/" + id, Value(Value::Dictionary{{"ipadRetina_RU", oldLink}}));
  });
  sync();

  const auto record = catalogue_->getPfobjectWithId(id);
  ASSERT_TRUE(record);
  EXPECT_EQ(*record->imageLink(), newLink);
  // The updated record keeps its position; the incremental answer replaces it in place rather than
  // appending it.
  EXPECT_EQ(ids(*catalogue_->allWallpapers()), position);
  // A successful incremental sync must move lastUpdate strictly forward.
  EXPECT_GT(*defaults().dateForKey("lastUpdate_2.5"), *lastUpdate);
  // The changed wallpaper counts as unseen again, and so does the last one shown.
  EXPECT_EQ(defaults().objectForKey("kWallpapersIsShowed"), Value(Value::Array{"Wp00000009"}));

  // Nothing changed since: an incremental answer without records keeps everything.
  const auto snapshot = defaults().objectForKey("kSaveAll_2.5");
  sync();
  EXPECT_EQ(defaults().objectForKey("kSaveAll_2.5"), snapshot);
}

TEST_F(CatalogueSyncTest, RecordAddedOnTheServerIsAppendedAndListed) {
  createCatalogue();
  sync();
  // A past availableFrom lets the new record be listed at once, and order 1000 is meant to put it
  // first in New.
  const Value::Dictionary fields{
      {"order", 1000},
      {"savesCount", 0},
      {"categories", seedIds("categories").front()},
      {"availableFrom", Value::Dictionary{{"__type", "Date"}, {"iso", "2020-01-01T00:00:00.000Z"}}},
      {"ipadRetina_RU", env("TESVANE_MEDIA_URL") + "/wallpapers/added-for-test.jpg"}};
  const auto created = admin("POST", "classes/Wallpaper", Value(fields));
  ASSERT_TRUE(created);
  const std::string id = created->get("objectId").string();
  // The teardown deletes the created record, so later tests see the seeded catalogue again.
  onTearDown([this, id] { admin("DELETE", "classes/Wallpaper/" + id); });
  sync();

  const Ids stored = ids(DataParseSingleton::convertArrayBack(defaults().objectForKey("kSaveAll_2.5")));
  // Records new to the app are appended at the end of the stored snapshot.
  EXPECT_EQ(stored.back(), id);
  EXPECT_EQ(currentIds().front(), id);  // highest order, first of New
}

TEST_F(CatalogueSyncTest, PromoAndCatalogueHandshakeInBothOrders) {
  // Catalogue first: the list waits for the promotional entries.
  createCatalogue();
  // Only the catalogue is requested here, so the promos the list needs are still missing.
  catalogue_->loadWallpappersWithSkip(0);
  ASSERT_TRUE(waitUntil([&] { return !catalogue_->allWallpapers()->empty(); }));
  // Even after the catalogue arrives and a second passes, no current list exists until the promos
  // arrive.
  runFor(1);
  EXPECT_FALSE(catalogue_->currentWallpappers());
  catalogue_->loadPromoWallpapers();
  ASSERT_TRUE(waitUntil([&] { return catalogue_->currentWallpappers() != nullptr; }));
  EXPECT_TRUE(contains(currentIds(), "Promo00001"));

  // Promotional entries first: the catalogue answer builds the list.
  restartProcess();
  createCatalogue();
  catalogue_->loadPromoWallpapers();
  ASSERT_TRUE(waitUntil([&] { return catalogue_->promoWallpapers() != nullptr; }));
  runFor(1);
  EXPECT_FALSE(catalogue_->currentWallpappers());
  // The promos keep the order they have in the seed.
  EXPECT_EQ(ids(*catalogue_->promoWallpapers()), seedIds("promos"));
  catalogue_->loadWallpappersWithSkip(0);
  ASSERT_TRUE(waitUntil([&] { return catalogue_->currentWallpappers() != nullptr; }));
  EXPECT_TRUE(contains(currentIds(), "Promo00002"));
}

TEST_F(CatalogueSyncTest, TopListsFollowTheSavesReported) {
  // The wallpaper is chosen before the catalogue exists, since the choice depends only on server
  // queries.
  const std::string id = wallpaperWithoutTopRows();
  ASSERT_FALSE(id.empty());
  createCatalogue();
  sync();
  // Key 0 is the week key; it must equal the seed's week because the clock is pinned to the
  // seeding time.
  const std::string week = *TopManager::returnKey(0, std::nullopt);
  EXPECT_EQ(week, seed().get("periods").get("week").string());
  EXPECT_FALSE(contains(stored("kTop100_" + week), id));

  // The savesCount is captured so the teardown can restore it after the likes raise it.
  const auto before = admin("GET", "classes/Wallpaper/" + id);
  ASSERT_TRUE(before);
  const std::string region = TopManager::getTableNameFromRegion(catalogue_->topManager()->currentRegion());
  // The region comes from the catalogue's top manager and is expected to be North America for this
  // fixture.
  EXPECT_EQ(region, "TopNorthAmerica");
  // The teardown deletes every row the likes created in the world and region tables and restores
  // savesCount, leaving the seeded counters untouched.
  onTearDown([this, id, before] {
    const std::string where = "?where=%7B%22wallpaperIDString%22%3A%22" + id + "%22%7D";
    for (const char* table : {"Saves3", "TopNorthAmerica"}) {
      if (auto rows = admin("GET", std::string("classes/") + table + where)) {
        const Value results = rows->get("results");
        for (const auto& row : results.array()) {
          admin("DELETE", std::string("classes/") + table + "/" + row.get("objectId").string());
        }
      }
    }
    admin("PUT", "classes/Wallpaper/" + id,
          Value(Value::Dictionary{{"savesCount", before->get("savesCount")}}));
  });
  // The likes count toward the week, month and year keys (returnKey 0, 1 and 2).
  const std::vector<std::string> keys{week, *TopManager::returnKey(1, std::nullopt),
                                      *TopManager::returnKey(2, std::nullopt)};
  // Three likes must all succeed, each returning an empty string.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(like(id, region, keys), "");
  sync();

  EXPECT_TRUE(contains(stored("kTop100_" + week), id));
  EXPECT_TRUE(contains(stored("TopNorthAmerica_" + week), id));
  // Entry {0, 2} shows the weekly top 100, and entry {10, 2} shows a regional table; both must now
  // list the wallpaper.
  catalogue_->updateCurrentArray({0, 2}, nullptr);
  EXPECT_TRUE(contains(currentIds(), id));
  catalogue_->updateCurrentArray({10, 2}, nullptr);
  EXPECT_TRUE(contains(currentIds(), id));
}

TEST_F(CatalogueSyncTest, EveryMenuEntry) {
  createCatalogue();
  sync();
  struct Entry {
    IndexPath path;
    const char* categoryId;  // expected currentCategoryId afterwards
  };
  const auto& periods = seed().get("periods");
  // Checks that the stored list under a key is non-empty and equals the shown list, in the same
  // order.
  auto expectStoredList = [&](const std::string& key) {
    const Ids expected = stored(key);
    EXPECT_FALSE(expected.empty()) << key;
    EXPECT_EQ(currentIds(), expected) << key;
  };

  // Entry {0, 0} is New: category "0", with the first promo at position 1.
  catalogue_->updateCurrentArray({0, 0}, nullptr);
  EXPECT_EQ(catalogue_->currentCategoryId(), "0");
  EXPECT_EQ(currentIds()[1], "Promo00001");
  catalogue_->updateCurrentArray({0, 1}, nullptr);
  EXPECT_EQ(catalogue_->currentCategoryId(), "1");
  // Entry {0, 1} lists every catalogue record plus two more entries.
  EXPECT_EQ(currentIds().size(), catalogue_->allWallpapers()->size() + 2);
  catalogue_->updateCurrentArray({0, 2}, nullptr);
  EXPECT_EQ(catalogue_->currentCategoryId(), "2");
  expectStoredList("kTop100_" + periods.get("week").string());

  // Section 10 maps row 0 to last year's top 100 and row 1 to last month's. Rows 2 to 9 map to
  // region row − 1, for example row 2 gives getTableNameFromRegion(1) + "_" + the week key.
  catalogue_->updateCurrentArray({10, 0}, nullptr);
  expectStoredList("kTop100Year_" + periods.get("lastYear").string());
  catalogue_->updateCurrentArray({10, 1}, nullptr);
  expectStoredList("kTop100Month_" + periods.get("lastMonth").string());
  for (long row = 2; row <= 9; ++row) {
    catalogue_->updateCurrentArray({10, row}, nullptr);
    expectStoredList(TopManager::getTableNameFromRegion(static_cast<std::int32_t>(row - 1)) + "_" +
                     periods.get("week").string());
  }
  // The section 10 entries leave currentCategoryId where entry {0, 2} set it.
  EXPECT_EQ(catalogue_->currentCategoryId(), "2");

  // Favourites: none yet (the list stays), then one.
  const auto shown = catalogue_->currentWallpappers();
  // With no favourites stored, entry {0, 4} keeps the same list object instead of showing an empty
  // one.
  catalogue_->updateCurrentArray({0, 4}, nullptr);
  EXPECT_EQ(catalogue_->currentWallpappers(), shown);
  // Writing the favourite straight into UserDefaults lets the next selection read it.
  defaults().setObject(DataParseSingleton::convertArray({catalogue_->getPfobjectWithId("Wp00000003")}),
                       "kFavoriteWallpappers");
  catalogue_->updateCurrentArray({0, 4}, nullptr);
  EXPECT_EQ(currentIds(), Ids{"Wp00000003"});
  EXPECT_EQ(catalogue_->currentCategoryId(), "4");

  // Each server category lists its wallpapers, whatever the letter case of the stored ids.
  const auto& categories = *catalogue_->allCategories();
  // Each category's records must mention its id in their categories text; the comparison
  // lowercases both sides.
  for (std::size_t row = 0; row < categories.size(); ++row) {
    catalogue_->updateCurrentArray({1, static_cast<long>(row)}, nullptr);
    const std::string id = categories[row]->objectId();
    EXPECT_EQ(catalogue_->currentCategoryId(), id);
    EXPECT_FALSE(currentIds().empty()) << id;
    for (const auto& record : *catalogue_->currentWallpappers()) {
      std::string text = *record->categories();
      std::string lowerId = id;
      std::transform(text.begin(), text.end(), text.begin(), ::tolower);
      std::transform(lowerId.begin(), lowerId.end(), lowerId.begin(), ::tolower);
      EXPECT_NE(text.find(lowerId), std::string::npos) << record->objectId();
    }
  }
  // The seed names a wallpaper whose category ids are stored in lower case; some category entry
  // must still list it.
  const std::string lowerCased = seed().get("lowerCaseCategories").string();
  bool listedSomewhere = false;
  for (std::size_t row = 0; row < categories.size() && !listedSomewhere; ++row) {
    catalogue_->updateCurrentArray({1, static_cast<long>(row)}, nullptr);
    listedSomewhere = contains(currentIds(), lowerCased);
  }
  EXPECT_TRUE(listedSomewhere);

  // Entries that select nothing.
  const auto last = catalogue_->currentWallpappers();
  const std::size_t notifications = loadedNotifications.size();
  // {0, 3}, an unknown section, row 10 of section 10 and the row just past the last category
  // select nothing. Each must leave the list object unchanged and post no loaded notification.
  for (IndexPath path : {IndexPath{0, 3}, IndexPath{500, 0}, IndexPath{10, 10},
                         IndexPath{1, static_cast<long>(categories.size())}}) {
    catalogue_->updateCurrentArray(path, nullptr);
    EXPECT_EQ(catalogue_->currentWallpappers(), last);
  }
  EXPECT_EQ(loadedNotifications.size(), notifications);
}

}  // namespace
}  // namespace testing_support
