/*
 * Tests FavoriteICloud, the favourites list kept in user defaults under kFavoriteWallpappers and
 * mirrored to the cloud store's favorite key while kSaveToICloud is on. toggle adds a record at
 * the front or removes every entry with its id, then saves and reports to analytics; append and
 * save serve the watch link; isFavorite and array read the list. The store rereads storage when
 * another writer has changed it, unless setArray set the list after that write. The helpers write
 * lists straight into defaults, as another writer would, and read the ids back from both stores.
 */
#include "catalogue/FavoriteICloud.h"

#include <algorithm>

#include "ServicesTest.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/WallpaperRecord.h"
#include "platform/foundation/Console.h"

namespace {

using foundation::Value;
using tesvane::FavoriteICloud;
using tesvane::WallpaperRecord;
using tesvane::WallpaperRecordPtr;

class FavoriteICloudTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    defaults().setString("u1", "LoggerOldKey2");
    amplitude::Amplitude::instance().initializeApiKey(services_test::kApiKey);
    // Sync is on by default, so each save also writes the cloud copy; one test turns it off.
    defaults().setBool(true, "kSaveToICloud");
  }
  static FavoriteICloud& store() { return FavoriteICloud::shared(); }
  // Each record has class Wallpaper, the given id, and data holding the categories and an order of
  // 3, which the restore test reads back.
  static WallpaperRecordPtr record(const std::string& id, const std::string& categories = "cat1") {
    return std::make_shared<WallpaperRecord>("Wallpaper", id, std::nullopt,
                                             Value::Dictionary{{"categories", categories}, {"order", 3}});
  }
  static void storeList(const std::vector<WallpaperRecordPtr>& list) {
    defaults().setObject(tesvane::DataParseSingleton::convertArray(list), "kFavoriteWallpappers");
  }
  // A missing snapshot gives an empty list, which covers storage that was never written.
  static std::vector<std::string> ids(const std::optional<Value>& snapshot) {
    std::vector<std::string> out;
    if (snapshot) {
      for (const auto& e : snapshot->array()) out.push_back(e.get("id").string());
    }
    return out;
  }
  static std::vector<std::string> storedIds() { return ids(defaults().objectForKey("kFavoriteWallpappers")); }
  static std::vector<std::string> cloudIds() { return ids(cloud().objectForKey("favorite")); }
  static std::vector<std::string> firebaseNames() {
    std::vector<std::string> names;
    for (const auto& e : firebase::Analytics::sentEvents()) names.push_back(e.get("name").string());
    return names;
  }
  // Collects, in sending order, every favorites_count user property sent to Firebase.
  static std::vector<Value> favouritesCountProperties() {
    std::vector<Value> values;
    for (const auto& line : firebase::Analytics::sentLines()) {
      if (line.get("type") == Value("user_property") && line.get("name") == Value("favorites_count")) {
        values.push_back(line.get("value"));
      }
    }
    return values;
  }
};

TEST_F(FavoriteICloudTest, FirstUseWithNothingStored) {
  EXPECT_FALSE(store().isFavorite(record("a")));
  EXPECT_FALSE(store().isFavorite(nullptr));
  EXPECT_TRUE(store().array().empty());
  EXPECT_FALSE(defaults().objectForKey("kFavoriteWallpappers")) << "reading writes nothing";
}

TEST_F(FavoriteICloudTest, AddingANewFavourite) {
  storeList({record("a"), record("b")});
  foundation::ConsoleCapture console;
  store().toggle(record("c", "catX catY"));

  // A new favourite goes to the front, c before a and b, in both stores.
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(cloudIds(), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_TRUE(console.contains("---- syncronized OK"));
  auto events = firebase::Analytics::sentEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].get("name"), Value("item_favorite"));
  // Firebase receives the count as the string "3", while Amplitude's event carries the number 3.
  EXPECT_EQ(events[0].get("parameters"),
            Value(Value::Dictionary{{"objectId", "c"}, {"category", "catX catY"}, {"favorites_count", "3"}}));
  EXPECT_EQ(favouritesCountProperties(), std::vector<Value>{Value("3")});
  auto amplitudeEvents = amplitude::Amplitude::instance().sentEvents();
  ASSERT_EQ(amplitudeEvents.size(), 1u);
  EXPECT_EQ(amplitudeEvents[0].get("event_type"), Value("wallpaper_added_to_favorite"));
  EXPECT_EQ(amplitudeEvents[0].get("event_properties"), Value(Value::Dictionary{{"favorite_wallpapers", 3}}));
  EXPECT_TRUE(store().isFavorite(record("c")));
}

TEST_F(FavoriteICloudTest, RemovingAFavouriteReportsOnlyTheCount) {
  storeList({record("a"), record("b")});
  store().toggle(record("a"));
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"b"}));
  // Removal sends no events; only the count property is updated, to "1".
  EXPECT_TRUE(firebase::Analytics::sentEvents().empty());
  EXPECT_TRUE(amplitude::Amplitude::instance().sentEvents().empty());
  EXPECT_EQ(favouritesCountProperties(), std::vector<Value>{Value("1")});
}

TEST_F(FavoriteICloudTest, RemovingDropsEveryEntryOfThatWallpaper) {
  storeList({record("a"), record("x"), record("a")});
  store().toggle(record("a"));
  // Both copies of a are removed, leaving only x.
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"x"}));
  EXPECT_FALSE(store().isFavorite(record("a")));
}

TEST_F(FavoriteICloudTest, WithICloudOffOnlyTheDeviceKeepsTheList) {
  defaults().setBool(false, "kSaveToICloud");
  cloud().setObject(tesvane::DataParseSingleton::convertArray({record("old")}), "favorite");
  store().toggle(record("a"));
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(cloudIds(), (std::vector<std::string>{"old"})) << "turning sync off leaves iCloud as it was";
}

TEST_F(FavoriteICloudTest, ChangesByOtherWritersAreNotOverwritten) {
  storeList({record("a")});
  ASSERT_TRUE(store().isFavorite(record("a")));
  // The iCloud refresh (or the legacy conversion) rewrites the stored list.
  storeList({record("b"), record("a")});
  // After the outside rewrite the next read picks up b, and toggle builds on that list, putting c
  // in front of b and a.
  EXPECT_TRUE(store().isFavorite(record("b")));
  store().toggle(record("c"));
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"c", "b", "a"}));

  storeList({record("d")});
  // d is in the rewritten list, so the toggle removes it instead of adding it.
  store().toggle(record("d"));
  EXPECT_TRUE(storedIds().empty());
}

TEST_F(FavoriteICloudTest, ASetListIsWhatTheNextSaveWritesEvenAfterAnOutsideWrite) {
  storeList({record("a")});
  ASSERT_TRUE(store().isFavorite(record("a")));
  storeList({record("b"), record("a")});  // another writer, before the watch link sets its list
  // setArray comes after the outside write, so its list wins, and b, present only in that write,
  // is not a favourite.
  store().setArray({record("a"), record("w")});
  // The page change in between must not take the earlier outside write for a newer one.
  EXPECT_TRUE(store().isFavorite(record("w")));
  EXPECT_FALSE(store().isFavorite(record("b")));
  store().save();
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"a", "w"}));
  EXPECT_EQ(cloudIds(), (std::vector<std::string>{"a", "w"}));
}

TEST_F(FavoriteICloudTest, AnotherProcessesWriteIsSeenAtTheNextRead) {
  storeList({record("a")});
  ASSERT_TRUE(store().isFavorite(record("a")));
  // A second handle on the same database file acts as another process; the store sees its write at
  // the next read.
  auto other = foundation::UserDefaults::openFileForTesting(defaults().databasePath());
  other->setObject(tesvane::DataParseSingleton::convertArray({record("b")}), "kFavoriteWallpappers");
  EXPECT_TRUE(store().isFavorite(record("b")));
  EXPECT_FALSE(store().isFavorite(record("a")));
}

TEST_F(FavoriteICloudTest, ARecordWithoutAnObjectIdIsNeverAdded) {
  storeList({record("a")});
  foundation::ConsoleCapture console;
  store().toggle(record(""));
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(firebase::Analytics::sentEvents().empty());
  EXPECT_FALSE(store().isFavorite(record("")));
  // append rejects the same record; each rejection logs once, hence exactly two lines.
  store().append(record(""));
  EXPECT_EQ(store().array().size(), 1u);
  auto lines = console.lines();
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(),
                    [](const std::string& l) { return l.find("without an object id") != std::string::npos; }),
      2);
}

TEST_F(FavoriteICloudTest, SavingBeforeLoadingKeepsStoredFavourites) {
  storeList({record("a"), record("b")});
  // save loads the stored list first, so saving without a read keeps a and b instead of writing an
  // empty list.
  store().save();
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(FavoriteICloudTest, BrokenStoredLists) {
  struct Case {
    const char* what;
    Value stored;
    std::vector<std::string> loaded;
  };
  const Case cases[] = {
      {"not a list", Value("garbage"), {}},
      {"elements of other kinds", Value(Value::Array{Value(1), Value("x")}), {}},
      {"one broken element among good ones",
       Value(Value::Array{tesvane::DataParseSingleton::convertArray({record("a")}).array()[0],
                          Value::Dictionary{{"id", "no-class"}}}),
       {"a"}},
  };
  for (const auto& c : cases) {
    // freshInstall clears defaults, so iCloud sync is turned back on for each case.
    freshInstall();
    defaults().setBool(true, "kSaveToICloud");
    defaults().setObject(c.stored, "kFavoriteWallpappers");
    foundation::ConsoleCapture console;
    std::vector<std::string> loaded;
    for (const auto& r : store().array()) loaded.push_back(r->objectId());
    EXPECT_EQ(loaded, c.loaded) << c.what;
    // Elements that fail to load are left out of the list, but the stored value stays as written
    // until a change is saved.
    EXPECT_EQ(defaults().objectForKey("kFavoriteWallpappers"), c.stored)
        << c.what << ": reading keeps storage";
    store().toggle(record("n"));
    auto expected = c.loaded;
    // The next toggle saves the loaded entries with n in front, so a broken list is replaced by
    // what could be read.
    expected.insert(expected.begin(), "n");
    EXPECT_EQ(storedIds(), expected) << c.what;
  }
}

TEST_F(FavoriteICloudTest, WatchLinkAppendsThenSaves) {
  storeList({record("a")});
  // append adds at the end, unlike toggle.
  store().append(record("w"));
  store().save();
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"a", "w"}));
  EXPECT_EQ(cloudIds(), (std::vector<std::string>{"a", "w"}));
}

TEST_F(FavoriteICloudTest, RecordsRestoredFromStorageKeepTheirData) {
  store().toggle(record("a", "c1"));
  // resetForTesting drops the in-memory list, so array() has to rebuild the record from storage.
  store().resetForTesting();
  auto list = store().array();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->className(), "Wallpaper");
  EXPECT_EQ(list[0]->objectForKey("categories"), Value("c1"));
  EXPECT_EQ(list[0]->objectForKey("order"), Value(3));
}

}  // namespace
