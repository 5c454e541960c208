/*
 * Tests the user defaults store, which keeps values in an SQLite file under the device home and
 * answers reads through an in-memory copy. The fixture gives each test a temporary home and resets
 * the shared store before and after. Inside tests, resetForTesting closes the file so the next
 * standard() call reads it from disk. The tests cover value kinds and typed getters, refused
 * values, and damaged or locked files. They also cover JSON text writes, per-key change stamps,
 * the clean-close marker, app-group suites, and writes from other threads, other connections and
 * child processes spawned from this binary.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TempHome.h"

// The current environment, copied into each child process with its own variables added.
extern char** environ;

using namespace foundation;
namespace fs = std::filesystem;

namespace {

class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override { UserDefaults::resetForTesting(); }
  void TearDown() override { UserDefaults::resetForTesting(); }
  testing_support::TempHome home_;
};

// One value of every kind the store keeps, including a non-ASCII string, edge byte values and
// empty nested containers.
Value::Dictionary everyKind() {
  return {
      {"bool", Value(true)},
      {"int", Value(-42)},
      {"double", Value(2.5)},
      {"string", Value("héllo")},
      {"date", Value(Date(1700000000.123))},
      {"data", Value(Data{0, 1, 254, 255})},
      {"array", Value(Value::Array{Value(1), Value("two"), Value(Value::Array{})})},
      {"dict", Value(Value::Dictionary{{"k", Value(false)}, {"n", Value(Value::Dictionary{})}})},
  };
}

// Writes JSON text straight into the kv table, bypassing the store, to plant values it would not
// write itself; INSERT OR REPLACE overwrites a key that is already there.
void rawInsert(const std::string& path, const std::string& key, const std::string& json) {
  sqlite3* db = nullptr;
  // An ASSERT here returns from this helper only, not from the calling test.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::string sql = "INSERT OR REPLACE INTO kv (key, value) VALUES ('" + key + "', '" + json + "')";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

}  // namespace

TEST_F(UserDefaultsTest, EveryKindSurvivesClosingAndReopening) {
  auto& defaults = UserDefaults::standard();
  for (const auto& [key, value] : everyKind()) EXPECT_TRUE(defaults.setObject(value, key)) << key;
  // The standard store's file lives in the preferences directory of the device home.
  EXPECT_EQ(defaults.databasePath(), DeviceHome::preferencesPath() + "/com.tesvane.app.sqlite");
  UserDefaults::resetForTesting();  // closes the file; the next use reads it from disk
  // Read back from disk, every kind compares equal, including the date's fraction and the empty
  // nested containers.
  EXPECT_EQ(UserDefaults::standard().dictionaryRepresentation(), everyKind());
  UserDefaults::standard().removeObjectForKey("int");
  UserDefaults::resetForTesting();
  // The removal was written through to disk, so it survives a reopen.
  EXPECT_FALSE(UserDefaults::standard().objectForKey("int").has_value());
  EXPECT_TRUE(UserDefaults::standard().objectForKey("dict").has_value());
}

TEST_F(UserDefaultsTest, TypedGettersGiveFoundationDefaultsForAbsentKeysAndOtherKinds) {
  struct Case {
    const char* key;
    bool b;
    std::int64_t i;
    double d;
    bool isString, isArray, isDictionary, isDate, isData;
  } cases[] = {
      {"absent", false, 0, 0.0, false, false, false, false, false},
      {"bool", true, 1, 1.0, false, false, false, false, false},
      {"int", true, -42, -42.0, false, false, false, false, false},
      {"double", true, 2, 2.5, false, false, false, false, false},
      {"string", false, 0, 0.0, true, false, false, false, false},
      {"numeric", true, 12, 12.5, true, false, false, false, false},
      {"yes", true, 0, 0.0, true, false, false, false, false},
      {"date", false, 0, 0.0, false, false, false, true, false},
      {"data", false, 0, 0.0, false, false, false, false, true},
      {"array", false, 0, 0.0, false, true, false, false, false},
      {"dict", false, 0, 0.0, false, false, true, false, false},
  };
  auto& defaults = UserDefaults::standard();
  for (const auto& [key, value] : everyKind()) defaults.setObject(value, key);
  defaults.setString("12.5", "numeric");
  defaults.setString("YES", "yes");
  // Trace of the conversions: a bool reads as 1 and 1.0, and 2.5 reads as integer 2. The string
  // "12.5" reads as true, 12 and 12.5, and "YES" reads as true but 0 numerically. An absent key
  // gives false, 0 and 0.0. Each object getter gives a value only for its own kind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(defaults.boolForKey(c.key), c.b);
    EXPECT_EQ(defaults.integerForKey(c.key), c.i);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(c.key), c.d);
    EXPECT_EQ(defaults.stringForKey(c.key).has_value(), c.isString);
    EXPECT_EQ(defaults.arrayForKey(c.key).has_value(), c.isArray);
    EXPECT_EQ(defaults.dictionaryForKey(c.key).has_value(), c.isDictionary);
    EXPECT_EQ(defaults.dateForKey(c.key).has_value(), c.isDate);
    EXPECT_EQ(defaults.dataForKey(c.key).has_value(), c.isData);
  }
  // A read through the wrong type leaves the stored value alone.
  EXPECT_EQ(defaults.stringForKey("string"), "héllo");
}

TEST_F(UserDefaultsTest, ValuesThatAreNotPropertyListsAreRefused) {
  auto& defaults = UserDefaults::standard();
  defaults.setInteger(7, "kept");
  // Refused: null, NaN, infinity, an array holding a null, and a dictionary holding an opaque
  // pointer value.
  const Value refused[] = {
      Value(),
      Value(std::nan("")),
      Value(INFINITY),
      Value(Value::Array{Value(1), Value()}),
      Value(Value::Dictionary{{"p", Value::opaque(Value::Kind::Pointer, {{"className", Value("A")}})}}),
  };
  for (const auto& v : refused) {
    SCOPED_TRACE(v.description());
    ConsoleCapture console;
    EXPECT_FALSE(defaults.setObject(v, "kept"));
    EXPECT_TRUE(console.contains("not a property list")) << v.description();
    // The refused write leaves the earlier value 7 in place.
    EXPECT_EQ(defaults.integerForKey("kept"), 7);
  }
}

TEST_F(UserDefaultsTest, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    void (*damage)(const std::string& path);
    const char* cause;  // as the console line names it
  } cases[] = {
      {"not a database",
       [](const std::string& path) {
         std::ofstream out(path, std::ios::binary | std::ios::trunc);
         // 8 KB of one byte over the whole file, so the header is gone.
         out << std::string(8192, '\x5a');
       },
       "file is not a database"},
      {"damaged pages",
       [](const std::string& path) {
         std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
         // Over the second page's header, whatever the file's page size (header bytes 16-17, big-endian; 1 is
         // 65536): cell pointers of 0xffff would still point inside a 64 KB page.
         unsigned char size[2] = {};
         io.seekg(16);
         io.read(reinterpret_cast<char*>(size), 2);
         const long pageSize = size[0] == 0 && size[1] == 1 ? 65536 : (size[0] << 8 | size[1]);
         // Trace: with a 4096-byte page the header holds 0x10 0x00, so the 3000 bytes of 0xff
         // start at offset 4096.
         io.seekp(pageSize);
         io << std::string(3000, '\xff');
       },
       "database disk image is malformed"},
      {"unknown schema format",
       [](const std::string& path) {
         // Header bytes 44-47: a schema format number SQLite does not know ("unsupported file format").
         std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
         io.seekp(44);
         io.write("\0\0\0\x26", 4);
       },
       "unsupported file format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a freshly created file.
    UserDefaults::resetForTesting();
    std::string path = UserDefaults::standard().databasePath();
    // 200 values of 100 bytes spread the data over several pages, so there is a second page to
    // damage.
    for (int i = 0; i < 200; ++i)
      UserDefaults::standard().setString(std::string(100, 'v'), "key" + std::to_string(i));
    UserDefaults::resetForTesting();
    sqlite3* db = nullptr;  // fold the log into the main file so the damage hits the data
    sqlite3_open(path.c_str(), &db);
    // TRUNCATE also empties the log file, so only the main file holds the data when it is damaged.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    c.damage(path);

    ConsoleCapture console;
    auto& defaults = UserDefaults::standard();
    // The first read opens the damaged file, moves it aside and answers from an empty store.
    EXPECT_EQ(defaults.integerForKey("anything"), 0);
    EXPECT_TRUE(console.contains(std::string("unreadable (") + c.cause + "); moved aside"));
    // The replacement file works and, after a reopen, holds only what was written since recovery.
    EXPECT_TRUE(defaults.setObject(Value("fresh"), "k"));
    UserDefaults::resetForTesting();
    EXPECT_EQ(UserDefaults::standard().stringForKey("k"), "fresh");
    EXPECT_EQ(UserDefaults::standard().dictionaryRepresentation().size(), 1u);
  }
  int aside = 0;
  // Counts moved-aside database files, skipping their -wal and -shm companions.
  for (const auto& e : fs::directory_iterator(DeviceHome::preferencesPath())) {
    std::string name = e.path().filename().string();
    aside += name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
             name.find("-shm") == std::string::npos;
  }
  EXPECT_EQ(aside, 3);  // each damaged file kept for recovery
}

// Another process holding the file is no damage: the file stays, and its values come back once it lets go.
TEST_F(UserDefaultsTest, AFileAnotherProcessHoldsIsKept) {
  UserDefaults::standard().setString("kept", "k");
  const std::string path = UserDefaults::standard().databasePath();
  UserDefaults::resetForTesting();
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  // Exclusive locking mode with an open exclusive transaction keeps other connections out until
  // this one closes.
  ASSERT_EQ(
      sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
      SQLITE_OK);

  ConsoleCapture console;
  auto& defaults = UserDefaults::standard();
  EXPECT_FALSE(defaults.stringForKey("k"));  // opens the file: nothing to read while it is held
  EXPECT_TRUE(console.contains("cannot read " + path + " now (database is locked)"));
  // A locked file is not taken for damage.
  EXPECT_FALSE(console.contains("moved aside"));
  sqlite3_close(holder);
  // Once the lock is gone, synchronize reads the file and the earlier value appears.
  EXPECT_TRUE(defaults.synchronize());
  EXPECT_EQ(defaults.stringForKey("k"), "kept");
  UserDefaults::resetForTesting();
  // Reopening shows the file was left as it was.
  EXPECT_EQ(UserDefaults::standard().stringForKey("k"), "kept");
}

TEST_F(UserDefaultsTest, UnreadableStoredValueReadsAsAbsent) {
  auto& defaults = UserDefaults::standard();
  defaults.setInteger(5, "good");
  std::string path = defaults.databasePath();
  UserDefaults::resetForTesting();
  // Planted text that is not JSON, and a JSON null, which is not a property-list value.
  rawInsert(path, "bad", "{not json");
  rawInsert(path, "null", "null");
  ConsoleCapture console;
  // Both planted keys read as absent, while the good key beside them still reads.
  EXPECT_EQ(UserDefaults::standard().integerForKey("bad"), 0);
  EXPECT_FALSE(UserDefaults::standard().objectForKey("null").has_value());
  EXPECT_EQ(UserDefaults::standard().integerForKey("good"), 5);
  EXPECT_TRUE(console.contains("unreadable value of key 'bad'"));
}

// Large values (catalogue snapshots) stay encoded after a reopen until they are read; they must read back
// whole, and a damaged one must read as absent like any other.
TEST_F(UserDefaultsTest, LargeValuesReadBackAfterReopenAndDamagedOnesReadAsAbsent) {
  Value::Array big;
  for (int i = 0; i < 20000; ++i)
    big.push_back(Value(Value::Dictionary{{"id", "w" + std::to_string(i)}, {"n", i}}));
  auto& defaults = UserDefaults::standard();
  ASSERT_TRUE(defaults.setObject(Value(big), "snapshot"));
  std::string path = defaults.databasePath();
  UserDefaults::resetForTesting();
  // An array that is opened but never closed, over 400 KB long, so the damage shows only when it
  // is decoded.
  rawInsert(path, "damaged", "[" + std::string(400 * 1024, '1'));
  auto& reopened = UserDefaults::standard();
  // The 20000-entry array decodes whole after the reopen.
  EXPECT_EQ(reopened.objectForKey("snapshot"), Value(big));
  EXPECT_EQ(reopened.arrayForKey("snapshot")->size(), 20000u);  // a second read decodes again
  // The snapshot is listed among all values.
  EXPECT_EQ(reopened.dictionaryRepresentation().count("snapshot"), 1u);
  ConsoleCapture console;
  // The damaged value reads as absent and is named on the console.
  EXPECT_FALSE(reopened.objectForKey("damaged").has_value());
  EXPECT_TRUE(console.contains("unreadable value of key 'damaged'"));
}

// Writers of large values store their own JSON text; it reads back as the value, before and after a reopen,
// and a text made from an older value is stored only while that value is still there.
TEST_F(UserDefaultsTest, JsonTextIsStoredAsTheValueAndOnlyOverTheValueItWasMadeFrom) {
  auto& defaults = UserDefaults::standard();
  std::string big = "[";
  for (int i = 0; i < 20000; ++i)
    big += std::string(i ? "," : "") + "{\"id\":\"w" + std::to_string(i) + "\"}";
  big += "]";
  // The text is stored as given and comes back unchanged from jsonForKey, while objectForKey
  // decodes it to the same value.
  ASSERT_TRUE(defaults.setJson(big, "snapshot"));
  EXPECT_EQ(defaults.jsonForKey("snapshot"), big);
  const Value value = *Value::fromJson(big).value;
  EXPECT_EQ(defaults.objectForKey("snapshot"), value);
  std::string path = defaults.databasePath();
  UserDefaults::resetForTesting();
  EXPECT_EQ(UserDefaults::standard().objectForKey("snapshot"), value);
  EXPECT_EQ(UserDefaults::standard().jsonForKey("snapshot"), big);

  auto& reopened = UserDefaults::standard();
  ASSERT_TRUE(reopened.setObject(Value(Value::Array{1}), "k"));
  EXPECT_EQ(reopened.jsonForKey("k"), "[1]");
  // The stamp the [1] text was made under.
  const std::uint64_t made = reopened.changeStampForKey("k");
  ASSERT_TRUE(reopened.setObject(Value(Value::Array{2}), "k"));  // written meanwhile
  // The stamp moved with the write of [2], so [3], made from the older state, is refused and [2]
  // stays.
  EXPECT_FALSE(reopened.setJsonIfUnchanged("[3]", "k", made));
  EXPECT_EQ(reopened.objectForKey("k"), Value(Value::Array{2}));
  // Under the current stamp the write goes through.
  EXPECT_TRUE(reopened.setJsonIfUnchanged("[3]", "k", reopened.changeStampForKey("k")));
  EXPECT_EQ(reopened.objectForKey("k"), Value(Value::Array{3}));
  reopened.removeObjectForKey("k");  // removed meanwhile
  // A removal also moves the stamp, so the old one is refused.
  EXPECT_FALSE(reopened.setJsonIfUnchanged("[4]", "k", made));
  EXPECT_FALSE(reopened.objectForKey("k"));
  // Stamp 0 stands for an absent key, so it matches now that k is gone.
  EXPECT_TRUE(reopened.setJsonIfUnchanged("[4]", "k", 0));
  EXPECT_EQ(reopened.objectForKey("k"), Value(Value::Array{4}));

  ConsoleCapture console;
  // Text holding a null, or cut short, is refused and stores nothing.
  EXPECT_FALSE(reopened.setJson("[1,null]", "refused"));
  EXPECT_FALSE(reopened.setJson("[1,", "refused"));
  EXPECT_FALSE(reopened.objectForKey("refused"));
  EXPECT_FALSE(reopened.jsonForKey("refused"));
  reopened.registerDefaults({{"registered", Value(Value::Array{5})}});
  // A registered default is also served as JSON text.
  EXPECT_EQ(reopened.jsonForKey("registered"), "[5]");
}

// The change stamp moves with every change of a key's value, wherever it came from, and only then.
TEST_F(UserDefaultsTest, ChangeStampMovesWithEveryChangeOfTheValue) {
  auto& defaults = UserDefaults::standard();
  // An absent key has stamp 0.
  EXPECT_EQ(defaults.changeStampForKey("k"), 0u);
  Value::Array big;  // large values are kept encoded once written; they must read back the same
  for (int i = 0; i < 20000; ++i) big.push_back(Value(Value::Dictionary{{"id", "w" + std::to_string(i)}}));
  // Writes through a second connection on the same file count as changes made elsewhere.
  auto other = UserDefaults::openFileForTesting(defaults.databasePath());
  std::vector<std::uint64_t> seen;
  struct Step {
    const char* what;
    std::function<void()> change;
    bool present;
  } steps[] = {
      {"first write", [&] { defaults.setInteger(1, "k"); }, true},
      {"same value again", [&] { defaults.setInteger(1, "k"); }, true},
      {"large value", [&] { defaults.setObject(Value(big), "k"); }, true},
      {"another process", [&] { other->setInteger(2, "k"), defaults.synchronize(); }, true},
      {"removal", [&] { defaults.removeObjectForKey("k"); }, false},
      {"written again", [&] { defaults.setInteger(3, "k"); }, true},
      {"reopened", [&] { UserDefaults::resetForTesting(); }, true},
  };
  // Each step must leave a stamp that is nonzero exactly when the key is present and has not been
  // seen before. Rewriting the same 1, a write through the other connection, a write after removal
  // and even a plain reopen each yield a new stamp.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const std::uint64_t stamp = UserDefaults::standard().changeStampForKey("k");
    EXPECT_EQ(stamp != 0, step.present);
    if (stamp != 0) {
      EXPECT_EQ(std::count(seen.begin(), seen.end(), stamp), 0);
      seen.push_back(stamp);
    }
    EXPECT_EQ(UserDefaults::standard().changeStampForKey("k"), stamp);  // reading changes nothing
    if (std::string(step.what) == "large value") {
      // Two reads of the large value must both return it whole.
      EXPECT_EQ(defaults.objectForKey("k"), Value(big));
      EXPECT_EQ(defaults.objectForKey("k"), Value(big));
    }
  }
  EXPECT_EQ(UserDefaults::standard().integerForKey("k"), 3);
}

// The whole-file check runs after a process died with the file open, not at every opening: a clean close
// leaves a marker with the time of the last check, which opening removes until the next clean close.
TEST_F(UserDefaultsTest, FileClosedCleanlyIsMarkedAndTheMarkLastsOnlyWhileClosed) {
  auto& defaults = UserDefaults::standard();
  defaults.setInteger(1, "k");
  // The marker sits next to the database file and is absent while the store is open.
  const std::string marker = defaults.databasePath() + ".closed";
  EXPECT_FALSE(fs::exists(marker));
  UserDefaults::resetForTesting();
  // A clean close writes the marker with a positive time of the last check.
  ASSERT_TRUE(fs::exists(marker));
  std::int64_t checkedAt = 0;
  std::ifstream(marker) >> checkedAt;
  EXPECT_GT(checkedAt, 0);
  EXPECT_EQ(UserDefaults::standard().integerForKey("k"), 1);
  EXPECT_FALSE(fs::exists(marker));  // a crash from here on leaves the file unmarked: checked next time
  UserDefaults::resetForTesting();
  std::int64_t again = 0;
  std::ifstream(marker) >> again;
  EXPECT_EQ(again, checkedAt);  // not checked again: the earlier time stands
}

TEST_F(UserDefaultsTest, AnotherProcessesWritesAndRemovalsShowAfterSynchronize) {
  auto& mine = UserDefaults::standard();
  // A second connection on the same file, brought up to date here by explicit synchronize calls.
  auto other = UserDefaults::openFileForTesting(mine.databasePath());
  mine.setString("mine", "a");
  mine.setString("to be removed", "gone");
  // Syncing lets the other connection see a, gone and c before it changes them.
  other->synchronize();
  EXPECT_EQ(other->stringForKey("a"), "mine");
  other->setString("theirs", "b");
  other->removeObjectForKey("gone");
  mine.setString("mine, changed later", "c");
  other->synchronize();
  other->setString("theirs, later", "c");
  // One synchronize brings in the other connection's addition, its removal and its later write.
  EXPECT_TRUE(mine.synchronize());
  EXPECT_EQ(mine.stringForKey("b"), "theirs");
  EXPECT_EQ(mine.stringForKey("a"), "mine");
  EXPECT_FALSE(mine.objectForKey("gone").has_value());
  // The other connection wrote c after seeing this store's value, so its value wins.
  EXPECT_EQ(mine.stringForKey("c"), "theirs, later");
  EXPECT_TRUE(mine.synchronize());  // nothing new: the cache stays as it is
  // a, b and c remain; gone was removed elsewhere.
  EXPECT_EQ(mine.dictionaryRepresentation().size(), 3u);
}

TEST_F(UserDefaultsTest, ChangeStampMovesWithEveryChangeOfItsKeyOnly) {
  auto& mine = UserDefaults::standard();
  auto other = UserDefaults::openFileForTesting(mine.databasePath());
  EXPECT_EQ(mine.changeStampForKey("list"), 0u);
  mine.setObject(Value(Value::Array{"a"}), "list");
  const auto first = mine.changeStampForKey("list");
  EXPECT_NE(first, 0u);
  mine.setInteger(3, "another key");
  mine.synchronize();
  EXPECT_EQ(mine.changeStampForKey("list"), first) << "other keys and synchronising leave it";

  mine.setObject(Value(Value::Array{"a"}), "list");
  const auto rewritten = mine.changeStampForKey("list");
  EXPECT_NE(rewritten, first) << "every write counts, even of an equal value";

  other->synchronize();
  other->setObject(Value(Value::Array{"b"}), "list");
  // The other connection's write moves this store's stamp and value without a synchronize.
  const auto theirs = mine.changeStampForKey("list");
  EXPECT_NE(theirs, rewritten);
  EXPECT_EQ(mine.objectForKey("list"), Value(Value::Array{"b"}));

  mine.removeObjectForKey("list");
  // A removed key's stamp is 0 again.
  EXPECT_EQ(mine.changeStampForKey("list"), 0u);
  mine.setObject(Value(Value::Array{"b"}), "list");
  EXPECT_NE(mine.changeStampForKey("list"), theirs) << "a stamp is never handed out twice";
}

// What another connection writes shows at the next read, stamps included, without a synchronize: a copy
// decoded under a stamp never outlives the other process's write.
TEST_F(UserDefaultsTest, AnotherProcessesWritesShowAtTheNextRead) {
  auto group = UserDefaults::suite("group.tesvane.widget");
  ASSERT_TRUE(group);
  // A fresh suite file starts empty.
  EXPECT_TRUE(group->dictionaryRepresentation().empty());
  Value::Array big;  // read from the file each time: its stamp must move with it
  for (int i = 0; i < 20000; ++i) big.push_back(Value("w" + std::to_string(i)));
  group->setObject(Value(big), "big");
  const auto bigStamp = group->changeStampForKey("big");
  auto widget = UserDefaults::openFileForTesting(group->databasePath());
  // A bool and the grown array arrive through the other connection.
  widget->setBool(true, "kWidgetKey");
  big.push_back(Value("one more"));
  widget->setObject(Value(big), "big");
  // Read without a synchronize, the other connection's writes already show.
  EXPECT_TRUE(group->boolForKey("kWidgetKey"));
  EXPECT_EQ(group->dictionaryRepresentation().size(), 2u);
  // The large value's stamp moved with the other write, and the value read is the grown array.
  EXPECT_NE(group->changeStampForKey("big"), bigStamp);
  EXPECT_EQ(group->objectForKey("big"), Value(big));
  const auto stamp = group->changeStampForKey("big");
  EXPECT_EQ(group->changeStampForKey("big"), stamp) << "reading changes nothing";
}

// The marker of a clean close is written by the last connection only: one closing while another still has
// the file open must leave it unmarked, so that a crash of the other is found at the next opening.
TEST_F(UserDefaultsTest, OnlyTheLastConnectionToCloseMarksTheFileClosedCleanly) {
  auto& defaults = UserDefaults::standard();
  defaults.setInteger(1, "k");
  const std::string path = defaults.databasePath();
  const std::string marker = path + ".closed";
  // Keeps the file open after the standard store closes.
  auto other = UserDefaults::openFileForTesting(path);
  EXPECT_EQ(other->integerForKey("k"), 1);
  UserDefaults::resetForTesting();
  EXPECT_FALSE(fs::exists(marker)) << "the other connection still has it open";
  other.reset();
  // Closing the last connection writes the marker.
  EXPECT_TRUE(fs::exists(marker));

  // Opening next to an open connection takes the marker away as well, and checks nothing.
  auto first = UserDefaults::openFileForTesting(path);
  EXPECT_EQ(first->integerForKey("k"), 1);
  // The first opening removes the marker.
  EXPECT_FALSE(fs::exists(marker));
  auto second = UserDefaults::openFileForTesting(path);
  EXPECT_EQ(second->integerForKey("k"), 1);
  first.reset();
  // Closing first while second is still open leaves the file unmarked.
  EXPECT_FALSE(fs::exists(marker));
  second.reset();
  EXPECT_TRUE(fs::exists(marker));
}

TEST_F(UserDefaultsTest, SharedObjectsFollowTheDeviceHome) {
  UserDefaults::standard().setBool(true, "first home");
  {
    // A new home with another identifier switches the shared store to a file of that name, which
    // does not hold the first home's value.
    testing_support::TempHome other("com.tesvane.widget");
    EXPECT_FALSE(UserDefaults::standard().boolForKey("first home"));
    EXPECT_NE(UserDefaults::standard().databasePath().find("com.tesvane.widget.sqlite"), std::string::npos);
  }
  // After the inner home ends, a new home still does not see the first home's value.
  testing_support::TempHome third;
  EXPECT_FALSE(UserDefaults::standard().boolForKey("first home"));
}

TEST_F(UserDefaultsTest, AppGroupSuitesAreSharedAndCanBeDenied) {
  auto group = UserDefaults::suite("group.tesvane.widget");
  ASSERT_TRUE(group);
  // The same identifier gives the same shared suite object.
  EXPECT_EQ(group, UserDefaults::suite("group.tesvane.widget"));
  EXPECT_EQ(fs::path(group->databasePath()).parent_path(),
            fs::path(DeviceHome::appGroupPath("group.tesvane.widget")));
  group->setInteger(3, "count");
  // The suite's file is separate from the standard store's.
  EXPECT_EQ(UserDefaults::standard().integerForKey("count"), 0);

  // Denying the suite also denies the app group container.
  UserDefaults::denySuite("group.tesvane.widget");
  EXPECT_FALSE(UserDefaults::suite("group.tesvane.widget"));
  EXPECT_FALSE(FileManager::defaultManager().containerURLForSecurityApplicationGroupIdentifier(
      "group.tesvane.widget"));
  UserDefaults::resetForTesting();
  // The reset lifts the denial, and the value written before it is still on disk.
  ASSERT_TRUE(UserDefaults::suite("group.tesvane.widget"));
  EXPECT_EQ(UserDefaults::suite("group.tesvane.widget")->integerForKey("count"), 3);

  // Empty, dot and parent-directory identifiers are refused.
  for (const char* bad : {"", "..", "group.a/../../x", "."}) EXPECT_FALSE(UserDefaults::suite(bad)) << bad;
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerOnlyForAbsentKeys) {
  auto& defaults = UserDefaults::standard();
  defaults.registerDefaults({{"volume", Value(0.5)}, {"name", Value("default")}});
  defaults.setString("set", "name");
  EXPECT_DOUBLE_EQ(defaults.doubleForKey("volume"), 0.5);
  EXPECT_EQ(defaults.stringForKey("name"), "set");
  // Registered defaults answer reads but are not part of the stored values.
  EXPECT_EQ(defaults.dictionaryRepresentation().count("volume"), 0u);
}

TEST_F(UserDefaultsTest, ThreadsWritingAtOnceLoseNothing) {
  auto& defaults = UserDefaults::standard();
  std::vector<std::thread> threads;
  // 4 threads × 100 distinct keys = 400 keys, with reads of one shared key interleaved.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&defaults, t] {
      for (int i = 0; i < 100; ++i) {
        defaults.setInteger(i, "t" + std::to_string(t) + "-" + std::to_string(i));
        (void)defaults.integerForKey("t0-0");
      }
    });
  }
  for (auto& th : threads) th.join();
  // Reopening proves every write reached the file, not just the in-memory copy.
  UserDefaults::resetForTesting();
  EXPECT_EQ(UserDefaults::standard().dictionaryRepresentation().size(), 400u);
}

// Run as a child process by the two-process test: writes 1000 keys with its prefix.
TEST(UserDefaultsProcess, DISABLED_Writer) {
  // Set by the parent test for each child.
  const char* path = std::getenv("TESVANE_DEFAULTS_WRITER_PATH");
  const char* prefix = std::getenv("TESVANE_DEFAULTS_WRITER_PREFIX");
  ASSERT_TRUE(path && prefix);
  auto defaults = UserDefaults::openFileForTesting(path);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(defaults->setObject(Value(i), std::string(prefix) + std::to_string(i)));
    // Synchronizes every 100 writes (i = 0, 100, ..., 900), and once more after the loop.
    if (i % 100 == 0) defaults->synchronize();
  }
  ASSERT_TRUE(defaults->synchronize());
}

TEST_F(UserDefaultsTest, TwoProcessesWritingDifferentKeysLoseNoWrite) {
  auto group = UserDefaults::suite("group.tesvane.widget");
  ASSERT_TRUE(group);
  group->setBool(true, "before");
  std::string path = group->databasePath();
  std::vector<pid_t> children;
  for (const char* prefix : {"app-", "widget-"}) {
    // Each child reruns this binary with only the disabled writer test selected.
    std::string filter = "--gtest_filter=UserDefaultsProcess.DISABLED_Writer";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string("TESVANE_DEFAULTS_WRITER_PATH=") + path);
    env.push_back(std::string("TESVANE_DEFAULTS_WRITER_PREFIX=") + prefix);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Reads this binary's path through /proc, which exists on Linux.
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string quiet = "--gtest_brief=1";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), quiet.data(), nullptr};
    pid_t pid = 0;
    // Each child starts with the copied environment plus the file path and its own prefix.
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Each child must exit 0, which means all its assertions held.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ASSERT_TRUE(group->synchronize());
  auto all = group->dictionaryRepresentation();
  // 1000 app- keys + 1000 widget- keys + before = 2001.
  EXPECT_EQ(all.size(), 2001u);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(group->integerForKey("app-" + std::to_string(i)), i);
    EXPECT_EQ(group->integerForKey("widget-" + std::to_string(i)), i);
  }
  EXPECT_TRUE(group->boolForKey("before"));
}

// A file that cannot be written keeps the writes in memory; those still unwritten when the store closes
// (the process ends) are named in one console line, and writes that made it are not.
TEST_F(UserDefaultsTest, WritesStillUnwrittenAtCloseAreReportedAsLost) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    const char* line;
  };
  const Case cases[] = {
      {"one key", {"favorites"}, "1 unsaved change lost"},
      {"many keys", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}, "12 unsaved changes lost"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UserDefaults::resetForTesting();
    // Opening once learns the path; the reset then closes the store so the file can be replaced.
    std::string path = UserDefaults::standard().databasePath();
    UserDefaults::resetForTesting();
    fs::remove_all(path);
    fs::create_directories(path);  // a folder where the database should be: nothing can be written
    ConsoleCapture console(false);
    for (const auto& key : c.keys) UserDefaults::standard().setString("kept", key);
    EXPECT_EQ(UserDefaults::standard().stringForKey(c.keys.front()), "kept");  // kept in memory meanwhile
    // Nothing is reported lost while the store is still open.
    EXPECT_FALSE(console.contains("lost"));
    UserDefaults::resetForTesting();
    std::vector<std::string> lost;
    for (const auto& line : console.lines()) {
      if (line.find("lost") != std::string::npos) lost.push_back(line);
    }
    // Exactly one line, giving the count and quoting the first key, e.g. "12 unsaved changes lost"
    // with 'a'.
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_NE(lost[0].find(c.line), std::string::npos) << lost[0];
    EXPECT_NE(lost[0].find("'" + c.keys.front() + "'"), std::string::npos) << lost[0];
    // Removes the directory so the next case starts over.
    fs::remove_all(path);
  }
  ConsoleCapture console(false);
  UserDefaults::standard().setString("stored", "fine");
  UserDefaults::resetForTesting();
  // When the file can be written, closing reports nothing lost and the value reads back after the
  // reopen.
  EXPECT_FALSE(console.contains("lost"));
  EXPECT_EQ(UserDefaults::standard().stringForKey("fine"), "stored");
}
