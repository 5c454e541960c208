// The catalogue snapshot as another process (or a damaged disk) may have left it in the standard user
// defaults: restoring any stored bytes gives records without a crash, the same by the direct reader as by
// the general road, and saving what was restored stores a
// snapshot that restores to the same records; saving those again stores the very same text.
#include <sqlite3.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include "SnapshotCheck.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/WallpaperRecord.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

using foundation::UserDefaults;
using foundation::Value;
using fuzzing::expectSameRecords;
using tesvane::DataParseSingleton;
using tesvane::WallpaperRecords;

namespace {

struct Setup {
  std::string home;
  std::string key;
  std::string databasePath;
  sqlite3* db = nullptr;  // a second connection: the process that left the bytes
  std::shared_ptr<UserDefaults> nextLaunch;
  std::shared_ptr<DataParseSingleton> catalogue;
  foundation::ConsoleCapture console;  // malformed snapshots are reported on every run; keep them quiet
  std::int64_t stamp = 0;

  Setup() {
    foundation::RunLoop::main().setVirtual(true);
    std::string pattern = (std::filesystem::temp_directory_path() / "tesvane-fuzz-XXXXXX").string();
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr, "no temporary home");
    home = pattern;
    foundation::DeviceHome::configure(home, "com.tesvane.app");
    key = DataParseSingleton::versionedKey("kSaveAll_%@");
    UserDefaults::standard().setObject(Value::Array{}, key);
    FUZZ_CHECK(UserDefaults::standard().synchronize(), "the defaults cannot be written");
    databasePath = UserDefaults::standard().databasePath();
    FUZZ_CHECK(sqlite3_open(databasePath.c_str(), &db) == SQLITE_OK, "cannot open " + databasePath);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);  // a crash here loses nothing
    nextLaunch = UserDefaults::openFileForTesting(databasePath);
    catalogue = std::make_shared<DataParseSingleton>();
  }
  ~Setup() {
    catalogue.reset();
    nextLaunch.reset();
    sqlite3_close(db);
    UserDefaults::resetForTesting();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }

  void store(const std::string& bytes) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO kv (key, value, stamp) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET value = ?2, stamp = ?3",
                       -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 3, --stamp);  // never one of the stamps the stores pick (positive)
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    FUZZ_CHECK(rc == SQLITE_DONE, std::string("cannot store the bytes: ") + sqlite3_errstr(rc));
  }

  std::string storedText() {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::string text;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
      text.assign(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return text;
  }

  // The catalogue's own restore and save, as at creation and after a sync.
  WallpaperRecords restore(UserDefaults& defaults) {
    FUZZ_CHECK(defaults.synchronize(), "the defaults cannot be read");
    return DataParseSingleton::convertArrayBack(defaults.objectForKey(key));
  }
  void save(const WallpaperRecords& records) {
    catalogue->setAllWallpapers(std::make_shared<WallpaperRecords>(records));
    catalogue->saveWallpappersDictionary();
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  Setup& s = setup();
  s.console.clear();
  s.store(std::string(reinterpret_cast<const char*>(bytes), size));

  const WallpaperRecords first = s.restore(UserDefaults::standard());
  // The direct reader gives what the general road gives.
  const WallpaperRecords direct = DataParseSingleton::restoreStoredSnapshot(s.key);
  FUZZ_CHECK(direct.size() == first.size(), "the direct reader restored " + std::to_string(direct.size()) +
                                                " records, the general road " + std::to_string(first.size()));
  for (std::size_t i = 0; i < first.size(); ++i) {
    FUZZ_CHECK(
        direct[i]->objectId() == first[i]->objectId() && direct[i]->className() == first[i]->className() &&
            Value(direct[i]->dictionaryRepresentation()) == Value(first[i]->dictionaryRepresentation()),
        "the direct reader restored record " + std::to_string(i) + " otherwise");
  }
  s.save(first);
  const std::string firstText = s.storedText();
  const WallpaperRecords second = s.restore(*s.nextLaunch);
  expectSameRecords(first, second);

  s.save(second);
  FUZZ_CHECK(s.storedText() == firstText, "saving the restored snapshot changed it");
  return 0;
}
