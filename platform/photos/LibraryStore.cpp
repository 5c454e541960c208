/*
 * Keeps the photo library on disk: photo files in Originals/, a SQLite index of assets, resources,
 * albums and memberships, and Albums.json as a second copy of albums and favourite marks. One
 * process-wide store guards its connection with mutex_, and a flock on .lock serialises opening
 * and commits across processes. ensureOpen opens the index for the current device home, checks it,
 * moves a damaged one aside, sweeps files from an unfinished save and restores albums from the
 * record. commit stages files, journals their names, renames them into Originals/ and inserts rows
 * in one transaction, so an interrupted save leaves what the next sweep can clean or record.
 */
#include "platform/photos/LibraryStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vips/vips8>

#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/SqliteRefusal.h"
#include "platform/foundation/SqliteStatement.h"
#include "platform/photos/PhotosError.h"
#include "platform/uikit/VipsStartup.h"

namespace photos {

namespace fs = std::filesystem;
using foundation::SqliteStatement;
using Refusal = foundation::SqliteRefusal;

namespace {

// Another connection's write lock is waited on for up to 5 s before a statement fails as busy.
constexpr int kBusyTimeoutMs = 5000;
constexpr const char* kIndexName = "Library.sqlite";
constexpr const char* kOriginals = "Originals";
constexpr const char* kStaging = ".staging";
constexpr const char* kLockName = ".lock";
constexpr const char* kJournalName = ".placing";
constexpr const char* kAlbumRecordName = "Albums.json";
constexpr const char* kVideoSuffix = "_video";
// Copies run in 65536-byte reads.
constexpr std::size_t kCopyChunk = 1 << 16;

// Serialises commits and sweeps of every process that opens the library.
class FileLock {
 public:
  // Blocks until no other process holds the lock. If the file cannot be opened, fd_ stays -1 and
  // the holder proceeds without the lock.
  explicit FileLock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FileLock() {
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_UN);
      ::close(fd_);
    }
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

// The check's finding on one console line, without its "*** in database main ***" heading.
std::string oneLine(const std::string& finding) {
  std::string line;
  std::istringstream lines(finding);
  // Drops blank lines and lines starting with "***". For example, "*** in database main ***\nrow 3
  // missing from index i" becomes "row 3 missing from index i". When every line is dropped, the
  // finding is returned as it came.
  for (std::string part; std::getline(lines, part);) {
    if (part.empty() || part.starts_with("***")) continue;
    line += (line.empty() ? "" : "; ") + part;
  }
  return line.empty() ? finding : line;
}

// The part of a local identifier ("<uuid>/L0/001") that names its files.
std::string fileStem(const std::string& assetId) { return assetId.substr(0, assetId.find('/')); }

// A paired video (type 9) gets the "_video" suffix, so "X/L0/001" with extension ext is stored as
// "X_video.ext", and every other type as "X.ext". This shared stem is what recordUnknownFiles
// pairs on.
std::string storedName(const std::string& assetId, const LibraryStore::NewResource& resource) {
  return fileStem(assetId) + (resource.type == 9 ? kVideoSuffix : "") + "." + resource.extension;
}

// The size of a still, read from its header; 0 x 0 when it is not an image.
void imageSize(const std::string& path, int& width, int& height) {
  // libvips must be started before its first use in the process.
  uikit::ensureVipsStarted();
  try {
    vips::VImage image = vips::VImage::new_from_file(path.c_str());
    width = image.width();
    height = image.height();
  } catch (const vips::VError&) {
    // Clears libvips' error buffer so the failed decode leaves no message behind for a later call.
    vips_error_clear();
    width = height = 0;
  }
}

std::string errnoText(int error) { return std::strerror(error); }

}  // namespace

// The store is never deleted. At exit the handler closes the index, but it skips closing instead
// of waiting when another thread holds mutex_ at that moment.
LibraryStore& LibraryStore::shared() {
  static LibraryStore* store = [] {
    auto* created = new LibraryStore();
    // The store lives as long as the process; its end still closes the index in order.
    std::atexit([] {
      auto& library = shared();
      std::unique_lock lock(library.mutex_, std::try_to_lock);
      if (lock.owns_lock()) library.close();
    });
    return created;
  }();
  return *store;
}

LibraryStore::~LibraryStore() { close(); }

// Runs ensureOpen first, which sets root_ from the device home whenever it opens the library.
std::string LibraryStore::directory() {
  std::lock_guard lock(mutex_);
  ensureOpen();
  return root_;
}

// With fold false the log is left unfolded. Callers use that where the connection is dropped as a
// killed process would drop it, or where the index is not usable.
void LibraryStore::close(bool fold) {
  if (!db_) return;
  if (fold) checkpoint();
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

// A failed fold is only logged, because the log stays valid and a later checkpoint folds it.
void LibraryStore::checkpoint() {
  // Emptied as well: a log that is cut or garbled later then holds nothing to lose.
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    foundation::print(std::string("photos: the index's log could not be folded into it now (") +
                      sqlite3_errstr(rc) + "); the next change tries again");
  }
}

// Builds the shape {"albums": [{"id", "title", "created", "assets": [{"asset", "position"}]}],
// "favorites": [id, ...]}. Albums and favourites follow rowid order, and members follow position
// order.
foundation::Value LibraryStore::albumRecord() {
  using foundation::Value;
  Value::Array albums;
  SqliteStatement select(db_, "SELECT id, title, created FROM albums ORDER BY rowid");
  while (select.step() == SQLITE_ROW) {
    const std::string id = select.column(0);
    Value::Array members;
    SqliteStatement member(
        db_, "SELECT asset_id, position FROM album_assets WHERE album_id = ?1 ORDER BY position");
    member.bind(1, id);
    while (member.step() == SQLITE_ROW) {
      members.push_back(Value::Dictionary{{"asset", member.column(0)}, {"position", member.integer(1)}});
    }
    albums.push_back(Value::Dictionary{{"id", id},
                                       {"title", select.column(1)},
                                       {"created", select.real(2)},
                                       {"assets", std::move(members)}});
  }
  Value::Array favorites;
  SqliteStatement marked(db_, "SELECT id FROM assets WHERE favorite != 0 ORDER BY rowid");
  while (marked.step() == SQLITE_ROW) favorites.push_back(marked.column(0));
  return Value::Dictionary{{"albums", std::move(albums)}, {"favorites", std::move(favorites)}};
}

// Identical text is not rewritten, so an open with no changes leaves the file untouched. A failed
// write is only logged.
void LibraryStore::writeAlbumRecord() {
  const std::string path = (fs::path(root_) / kAlbumRecordName).string();
  const std::string text = albumRecord().toJson(true) + "\n";
  auto& files = foundation::FileManager::defaultManager();
  if (auto old = files.contentsAtPath(path); old && std::string(old->begin(), old->end()) == text) return;
  if (auto error = files.writeAtomically(text, path)) {
    foundation::print("photos: the album record could not be written (" + error->localizedDescription +
                      "); the index keeps the albums");
  }
}

// Adds back only what the index lacks, in one transaction. INSERT OR IGNORE keeps existing albums
// and members, and favourite marks are only set, never cleared. A missing or unreadable record, or
// a failed BEGIN, leaves the index as it is.
void LibraryStore::restoreFromAlbumRecord() {
  const std::string path = (fs::path(root_) / kAlbumRecordName).string();
  auto bytes = foundation::FileManager::defaultManager().contentsAtPath(path);
  if (!bytes) return;
  auto parsed = foundation::Value::fromJson(std::string(bytes->begin(), bytes->end()));
  if (!parsed || !parsed.value->isDictionary()) {
    foundation::print(std::string("photos: the album record ") + kAlbumRecordName +
                      " is unreadable; the albums stay as the index has them");
    return;
  }
  const foundation::Value& record = *parsed.value;
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
  std::size_t albums = 0;
  std::size_t members = 0;
  std::size_t marks = 0;
  bool ok = true;
  // sqlite3_changes is 0 for an ignored insert or an update that matched nothing, so the counts
  // hold only rows actually put back.
  auto run = [&](SqliteStatement& statement, std::size_t& count) {
    if (statement.step() != SQLITE_DONE) {
      ok = false;
      return;
    }
    count += static_cast<std::size_t>(sqlite3_changes(db_));
  };
  // Pointers into the record itself: `get` would answer copies.
  auto text = [](const foundation::Value& from, const char* key) -> const std::string* {
    const foundation::Value* found = from.find(key);
    return found ? found->ifString() : nullptr;
  };
  // A missing key gives a shared empty array, so the loops below run zero times.
  auto list = [](const foundation::Value& from, const char* key) -> const foundation::Value::Array& {
    static const foundation::Value::Array none;
    const foundation::Value* found = from.find(key);
    return found ? found->array() : none;
  };
  for (const auto& album : list(record, "albums")) {
    const std::string* id = text(album, "id");
    const std::string* title = text(album, "title");
    if (!id || !title) continue;
    SqliteStatement insert(db_, "INSERT OR IGNORE INTO albums (id, title, created) VALUES (?1, ?2, ?3)");
    insert.bind(1, *id);
    insert.bind(2, *title);
    insert.bindDouble(3, album.get("created").doubleValue());
    run(insert, albums);
    for (const auto& member : list(album, "assets")) {
      const std::string* asset = text(member, "asset");
      if (!asset) continue;
      // Only photos whose files are still here come back into the album.
      SqliteStatement join(db_,
                           "INSERT OR IGNORE INTO album_assets (album_id, asset_id, position) "
                           "SELECT ?1, ?2, ?3 WHERE EXISTS (SELECT 1 FROM assets WHERE id = ?2)");
      join.bind(1, *id);
      join.bind(2, *asset);
      join.bindInteger(3, member.get("position").integerValue());
      run(join, members);
    }
  }
  for (const auto& favorite : list(record, "favorites")) {
    const std::string* asset = favorite.ifString();
    if (!asset) continue;
    SqliteStatement mark(db_, "UPDATE assets SET favorite = 1 WHERE id = ?1 AND favorite = 0");
    mark.bind(1, *asset);
    run(mark, marks);
  }
  // Any failed step rolls back the whole restore, so albums are never half put back.
  if (!ok || sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    foundation::print(std::string("photos: could not put the albums back from their record: ") +
                      sqlite3_errmsg(db_));
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return;
  }
  // Nothing is logged when the index already held everything in the record.
  if (albums + members + marks > 0) {
    foundation::print("photos: put back from " + std::string(kAlbumRecordName) + " " +
                      std::to_string(albums) + " album(s), " + std::to_string(members) +
                      " place(s) in albums and " + std::to_string(marks) +
                      " favourite mark(s) the index had lost");
  }
}

void LibraryStore::closeForTesting() {
  std::lock_guard lock(mutex_);
  close();
}

void LibraryStore::setInterruptionForTesting(Interruption interruption) {
  std::lock_guard lock(mutex_);
  interruption_ = interruption;
}

void LibraryStore::setIndexFailureForTesting(IndexFailure failure) {
  std::lock_guard lock(mutex_);
  indexFailure_ = failure;
}

// Code 0 clears the refusal. Any other code makes the next openIndex return this refusal once,
// after the connection is open.
void LibraryStore::refuseNextOpeningForTesting(int code, int systemErrno) {
  std::lock_guard lock(mutex_);
  refusal_.reset();
  if (code != 0) refusal_ = std::make_pair(code, systemErrno);
}

// The limit counts the bytes of all files written by one commit, not of each file.
void LibraryStore::setWriteLimitForTesting(std::optional<std::uint64_t> bytes) {
  std::lock_guard lock(mutex_);
  writeLimit_ = bytes;
}

// Reuses the connection only while the device home's generation is unchanged. Any other case
// closes and reopens, and a false result leaves db_ null so the next call tries again.
bool LibraryStore::ensureOpen() {
  if (db_ && generation_ == foundation::DeviceHome::generation()) return true;
  close();
  if (!foundation::DeviceHome::isConfigured()) {
    foundation::print("photos: no device home; the library is not available");
    return false;
  }
  generation_ = foundation::DeviceHome::generation();
  root_ = foundation::DeviceHome::photosPath();
  std::error_code ec;
  // Errors are ignored here, and a directory that cannot be made shows up when the index opens or
  // a file is written.
  fs::create_directories(fs::path(root_) / kOriginals, ec);
  fs::create_directories(fs::path(root_) / kStaging, ec);
  const std::string index = (fs::path(root_) / kIndexName).string();
  // Records whether the index existed before opening, so a refusal can be told apart from creating
  // a new index.
  const bool existed = fs::exists(index, ec);

  // Held to the end of ensureOpen, so no other process commits while this one checks, sweeps and
  // restores.
  FileLock fileLock((fs::path(root_) / kLockName).string());
  auto openIndex = [&]() -> Refusal {
    // Starting from a closed connection lets the retry after a move-aside open the new file from
    // scratch.
    close(false);
    auto refused = [&](int code) { return Refusal::of(db_, code); };
    int rc = sqlite3_open_v2(index.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // The connection handle can be set even when opening fails, and then it gives the extended
    // code.
    if (rc != SQLITE_OK) return refused(db_ ? sqlite3_extended_errcode(db_) : rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    if (refusal_) {
      const auto [code, systemErrno] = *refusal_;
      refusal_.reset();
      return Refusal{code, systemErrno, sqlite3_errstr(code)};
    }
    // The whole check, not the quick one: only it compares each index with its table, and the launch's
    // sweep reads the file names through their index while the library reads them from the table.
    SqliteStatement check(db_, "PRAGMA integrity_check(1)");
    int step = check.step();
    if (step == SQLITE_ROW && check.column(0) != "ok")
      return Refusal{SQLITE_CORRUPT, 0, oneLine(check.column(0))};
    if (step != SQLITE_ROW && step != SQLITE_DONE) return refused(step);
    rc = sqlite3_exec(
        db_,
        "CREATE TABLE IF NOT EXISTS assets (id TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
        "favorite INTEGER NOT NULL, created REAL NOT NULL, content_identifier TEXT NOT NULL, "
        "pixel_width INTEGER NOT NULL, pixel_height INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS resources (asset_id TEXT NOT NULL REFERENCES assets(id), "
        "type INTEGER NOT NULL, file TEXT NOT NULL UNIQUE, original_filename TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS albums (id TEXT PRIMARY KEY NOT NULL, title TEXT NOT NULL, "
        "created REAL NOT NULL);"
        "CREATE TABLE IF NOT EXISTS album_assets (album_id TEXT NOT NULL REFERENCES albums(id), "
        "asset_id TEXT NOT NULL REFERENCES assets(id), position INTEGER NOT NULL, "
        "PRIMARY KEY (album_id, asset_id));",
        nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? Refusal{} : refused(rc);
  };
  Refusal refusal = openIndex();
  // Only an index that existed before and opened cleanly is trusted. A newly created one lists no
  // files, so it cannot show which files are orphans.
  bool trusted = existed && !refusal.refused();
  // An existing index whose refusal does not pass is renamed aside and replaced. A refusal that
  // passes leaves the file in place and makes the open fail below.
  if (existed && refusal.refused() && !refusal.passes()) {
    close(false);
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::string aside = index + ".corrupt-" + std::to_string(stamp);
    // A name that is already taken gets "-1", "-2" and so on after the seconds stamp.
    for (int n = 1; fs::exists(aside, ec); ++n)
      aside = index + ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
    fs::rename(index, aside, ec);
    // The -wal and -shm files move with the index, so they stay beside the file they belong to.
    for (const char* suffix : {"-wal", "-shm"}) {
      std::error_code ignored;
      fs::rename(index + suffix, aside + suffix, ignored);
    }
    // The photos themselves stay: without a trusted index nothing in Originals/ may be called an orphan.
    foundation::print("photos: the library index was unreadable (" + refusal.why + "); moved aside to " +
                      fs::path(aside).filename().string() + ", the photo files are kept");
    refusal = openIndex();
    trusted = false;
  }
  if (refusal.refused()) {
    foundation::print("photos: cannot open the library index (" + refusal.why +
                      "); trying again at the next use");
    close(false);
    return false;
  }
  // The order matters. The sweep records unknown files as assets first, because the restore only
  // puts back memberships of assets that exist. The record is then written from the repaired
  // index, and the log is folded last.
  sweep(trusted);
  restoreFromAlbumRecord();
  writeAlbumRecord();
  checkpoint();
  return true;
}

// Deletes the leftovers of an unfinished save, then records photo files the index does not list.
// Staging files are always deleted, but files named in the journal are deleted only when the index
// is trusted.
void LibraryStore::sweep(bool indexTrusted) {
  std::error_code ec;
  std::set<std::string> referenced;
  {
    SqliteStatement files(db_, "SELECT file FROM resources");
    while (files.step() == SQLITE_ROW) referenced.insert(files.column(0));
  }
  std::size_t removed = 0;
  // Only the names an interrupted save was placing are its left-overs; with an index that cannot be
  // trusted they may be all that is left of a photo, so they are kept and recorded below.
  const auto journal = fs::path(root_) / kJournalName;
  if (indexTrusted) {
    std::ifstream in(journal);
    std::string name;
    while (std::getline(in, name)) {
      // A name containing '/' is skipped, so a removal cannot reach outside Originals. A name the
      // index references was committed, so that file stays.
      if (name.empty() || name.find('/') != std::string::npos || referenced.count(name)) continue;
      std::error_code ignored;
      if (fs::remove(fs::path(root_) / kOriginals / name, ignored)) ++removed;
    }
  }
  // The journal is removed even when the index is untrusted. Its files then stay as unknown files,
  // which the step below records.
  fs::remove(journal, ec);
  // Staging files were never renamed into place, so nothing refers to them whatever the index's
  // state.
  for (const auto& entry : fs::directory_iterator(fs::path(root_) / kStaging, ec)) {
    std::error_code ignored;
    if (fs::remove(entry.path(), ignored)) ++removed;
  }
  if (removed > 0) {
    foundation::print("photos: removed " + std::to_string(removed) + " file(s) left by an unfinished save");
  }
  recordUnknownFiles(referenced);
}

// Groups each unreferenced file in Originals by stem and records one asset per stem that has a
// still. The first still and first video in sorted order are used. For example, A.heic, A.jpg and
// A_video.mov give a Live Photo with id "A/L0/001" from A.heic and A_video.mov, and 1 file left
// unpaired. A stem with only videos records nothing, and all unpaired files are kept on disk.
std::size_t LibraryStore::recordUnknownFiles(const std::set<std::string>& referenced) {
  struct Found {
    std::vector<std::string> stills;
    std::vector<std::string> videos;
  };
  std::map<std::string, Found> byStem;  // a Live Photo's still and video share the stem
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(root_) / kOriginals, ec)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || referenced.count(name)) continue;
    std::string stem = entry.path().stem().string();
    const std::string suffix = kVideoSuffix;
    // A file whose stem is exactly "_video" counts as a still with that stem, because the size
    // test needs something before the suffix.
    const bool video = stem.size() > suffix.size() && stem.ends_with(suffix);
    if (video) stem.resize(stem.size() - suffix.size());
    (video ? byStem[stem].videos : byStem[stem].stills).push_back(name);
  }
  if (byStem.empty()) return 0;
  std::size_t recorded = 0;
  std::size_t unpaired = 0;
  // All the stems go into one transaction, and if it cannot begin, nothing is recorded.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 0;
  for (auto& [stem, found] : byStem) {
    if (found.stills.empty()) {
      unpaired += found.videos.size();
      continue;
    }
    std::sort(found.stills.begin(), found.stills.end());
    std::sort(found.videos.begin(), found.videos.end());
    unpaired += found.stills.size() - 1 + (found.videos.size() > 1 ? found.videos.size() - 1 : 0);
    const std::string id = stem + "/L0/001";
    const std::string still = found.stills.front();
    const bool live = !found.videos.empty();
    struct stat info {};
    // The creation date is the file's modification time, or the current time if stat fails.
    const double created = ::stat((fs::path(root_) / kOriginals / still).c_str(), &info) == 0
                               ? static_cast<double>(info.st_mtime)
                               : foundation::Date::now().timeIntervalSince1970();
    int width = 0;
    int height = 0;
    // Width and height stay 0 x 0 when the still does not decode.
    imageSize((fs::path(root_) / kOriginals / still).string(), width, height);
    // OR IGNORE keeps an existing asset row with this id, and the resource rows below are still
    // added under it.
    SqliteStatement asset(db_,
                          "INSERT OR IGNORE INTO assets (id, kind, favorite, created, content_identifier, "
                          "pixel_width, pixel_height) VALUES (?1, ?2, 0, ?3, ?4, ?5, ?6)");
    asset.bind(1, id);
    asset.bindInteger(2, static_cast<int>(live ? AssetKind::livePhoto : AssetKind::photo));
    asset.bindDouble(3, created);
    // A Live Photo's pairing identifier is its stem, and a still photo's is empty.
    asset.bind(4, live ? stem : "");
    asset.bindInteger(5, width);
    asset.bindInteger(6, height);
    bool ok = asset.step() == SQLITE_DONE;
    auto resource = [&](int type, const std::string& file) {
      SqliteStatement insert(
          db_, "INSERT INTO resources (asset_id, type, file, original_filename) VALUES (?1, ?2, ?3, ?4)");
      insert.bind(1, id);
      insert.bindInteger(2, type);
      insert.bind(3, file);
      // The stored name also serves as the original file name, which is not known for a found
      // file.
      insert.bind(4, file);
      return insert.step() == SQLITE_DONE;
    };
    ok = ok && resource(1, still) && (!live || resource(9, found.videos.front()));
    // One failure rolls back every stem, so the result is all or nothing.
    if (!ok) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      foundation::print(std::string("photos: could not record the photo files found: ") +
                        sqlite3_errmsg(db_));
      return 0;
    }
    ++recorded;
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    foundation::print(std::string("photos: could not record the photo files found: ") + sqlite3_errmsg(db_));
    return 0;
  }
  if (recorded > 0) {
    foundation::print("photos: recorded " + std::to_string(recorded) +
                      " photo(s) whose files the index did not list");
  }
  if (unpaired > 0) {
    foundation::print("photos: kept " + std::to_string(unpaired) +
                      " file(s) in Originals that belong to no photo");
  }
  return recorded;
}

// Writes a resource from its in-memory bytes, or copies it from sourcePath when there are none,
// then fsyncs it. An unreadable source gives missingResource, ENOSPC gives notEnoughSpace and any
// other errno gives invalidResource. written adds up across calls for the test write limit.
std::optional<foundation::Error> LibraryStore::writeFile(const NewResource& resource, const std::string& path,
                                                         std::uint64_t& written) {
  auto failure = [&](int error, const std::string& what) -> foundation::Error {
    return photosError(error == ENOSPC ? PhotosErrorCode::notEnoughSpace : PhotosErrorCode::invalidResource,
                       what + ": " + errnoText(error));
  };
  int in = -1;
  if (!resource.bytes) {
    in = ::open(resource.sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
      return photosError(PhotosErrorCode::missingResource,
                         "cannot read " + resource.sourcePath + ": " + errnoText(errno));
    }
  }
  // O_TRUNC overwrites any leftover file at the staging path.
  int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    int error = errno;
    if (in >= 0) ::close(in);
    return failure(error, "cannot create " + path);
  }
  // Loops until all of size is written, retrying on EINTR. With a limit of 100, written 90 and
  // size 30, the first write is cut to 10 bytes. The next pass then finds written at 100 and
  // returns ENOSPC.
  auto put = [&](const std::uint8_t* data, std::size_t size) -> int {
    while (size > 0) {
      std::size_t chunk = size;
      if (writeLimit_) {
        if (written >= *writeLimit_) return ENOSPC;
        chunk = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, *writeLimit_ - written));
      }
      ssize_t n = ::write(out, data, chunk);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
      written += static_cast<std::uint64_t>(n);
    }
    return 0;
  };
  int error = 0;
  if (resource.bytes) {
    error = put(resource.bytes->data(), resource.bytes->size());
  } else {
    std::vector<std::uint8_t> buffer(kCopyChunk);
    for (;;) {
      ssize_t n = ::read(in, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = errno;
        break;
      }
      if (n == 0) break;
      if ((error = put(buffer.data(), static_cast<std::size_t>(n))) != 0) break;
    }
    ::close(in);
  }
  // The file is forced to disk before commit renames it into Originals.
  if (error == 0 && ::fsync(out) != 0) error = errno;
  // A close error is reported only when no earlier error happened.
  if (::close(out) != 0 && error == 0) error = errno;
  if (error != 0) return failure(error, "cannot write " + path);
  return std::nullopt;
}

// Saves new assets, albums and memberships as files first and rows second. All files are written
// into .staging, the journal lists them, they are renamed into Originals, and the rows go in one
// transaction. The journal is then removed, the album record written and the log folded. Each
// failure undoes the files it placed, and an interruption leaves its traces to the next sweep.
std::optional<foundation::Error> LibraryStore::commit(const Changes& changes) {
  std::lock_guard lock(mutex_);
  if (!ensureOpen()) return photosError(PhotosErrorCode::invalid, "the photo library is not available");
  FileLock fileLock((fs::path(root_) / kLockName).string());
  // A cut-short commit leaves what a killed process would leave and drops the connection with it.
  auto interrupted = [&]() {
    close(false);
    return photosError(PhotosErrorCode::invalid, "the save was interrupted");
  };
  std::vector<std::pair<std::string, std::string>> staged;  // staging path, final path
  // discard(true) removes the renamed files in Originals, and discard(false) removes the staging
  // copies.
  auto discard = [&](bool placed) {
    for (const auto& [temporary, final] : staged) {
      std::error_code ignored;
      fs::remove(placed ? final : temporary, ignored);
    }
  };

  std::uint64_t written = 0;
  for (const auto& asset : changes.assets) {
    for (const auto& resource : asset.resources) {
      const std::string name = storedName(asset.id, resource);
      staged.emplace_back((fs::path(root_) / kStaging / (name + ".part")).string(),
                          (fs::path(root_) / kOriginals / name).string());
      if (auto error = writeFile(resource, staged.back().first, written)) {
        foundation::print("photos: the change was not saved: " + error->localizedDescription);
        discard(false);
        return error;
      }
      if (interruption_ == Interruption::whileWritingFiles) return interrupted();
    }
  }
  const std::string journal = (fs::path(root_) / kJournalName).string();
  // The journal is written atomically before any rename, so every file that lands in Originals is
  // already listed for the sweep. Any failure here is reported as notEnoughSpace.
  if (!staged.empty()) {
    std::string names;
    for (const auto& [temporary, final] : staged) names += fs::path(final).filename().string() + "\n";
    if (auto error = foundation::FileManager::defaultManager().writeAtomically(names, journal)) {
      foundation::print("photos: the change was not saved: " + error->localizedDescription);
      discard(false);
      return photosError(PhotosErrorCode::notEnoughSpace, error->localizedDescription);
    }
  }
  auto endJournal = [&] {
    std::error_code ignored;
    fs::remove(journal, ignored);
  };
  for (std::size_t i = 0; i < staged.size(); ++i) {
    std::error_code ec;
    fs::rename(staged[i].first, staged[i].second, ec);
    if (ec) {
      foundation::print("photos: the change was not saved: cannot place " + staged[i].second + ": " +
                        ec.message());
      // A failed rename moves the files already placed back to staging, so discard(false) can
      // delete them all.
      for (std::size_t j = 0; j < i; ++j) fs::rename(staged[j].second, staged[j].first, ec);
      discard(false);
      endJournal();
      return photosError(PhotosErrorCode::invalid, ec.message());
    }
  }
  if (interruption_ == Interruption::afterFilesPlaced) return interrupted();

  auto fail = [&](const std::string& why) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    discard(true);
    endJournal();
    foundation::print("photos: the change was not saved: " + why);
    return photosError(PhotosErrorCode::invalid, why);
  };
  // IMMEDIATE takes the write lock now, waiting up to the busy timeout, instead of at the first
  // insert.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    discard(true);
    endJournal();
    foundation::print(std::string("photos: the change was not saved: ") + sqlite3_errstr(rc));
    return photosError(PhotosErrorCode::invalid, sqlite3_errstr(rc));
  }
  // One timestamp dates every asset and album of the change.
  const double now = foundation::Date::now().timeIntervalSince1970();
  for (const auto& asset : changes.assets) {
    SqliteStatement insert(
        db_,
        "INSERT INTO assets (id, kind, favorite, created, content_identifier, pixel_width, "
        "pixel_height) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    insert.bind(1, asset.id);
    insert.bindInteger(2, static_cast<int>(asset.kind));
    insert.bindInteger(3, asset.favorite ? 1 : 0);
    insert.bindDouble(4, now);
    insert.bind(5, asset.contentIdentifier);
    insert.bindInteger(6, asset.pixelWidth);
    insert.bindInteger(7, asset.pixelHeight);
    if ((rc = insert.step()) != SQLITE_DONE) return fail(sqlite3_errmsg(db_));
    for (const auto& resource : asset.resources) {
      SqliteStatement file(
          db_, "INSERT INTO resources (asset_id, type, file, original_filename) VALUES (?1, ?2, ?3, ?4)");
      file.bind(1, asset.id);
      file.bindInteger(2, resource.type);
      file.bind(3, storedName(asset.id, resource));
      file.bind(4, resource.originalFilename);
      if ((rc = file.step()) != SQLITE_DONE) return fail(sqlite3_errmsg(db_));
    }
  }
  for (const auto& album : changes.albums) {
    SqliteStatement insert(db_, "INSERT INTO albums (id, title, created) VALUES (?1, ?2, ?3)");
    insert.bind(1, album.id);
    insert.bind(2, album.title);
    insert.bindDouble(3, now);
    if ((rc = insert.step()) != SQLITE_DONE) return fail(sqlite3_errmsg(db_));
  }
  // A new member goes one past the album's highest position: 1 for an empty album, and 3 after
  // positions 1 and 2. An asset already in the album keeps its place.
  for (const auto& member : changes.memberships) {
    SqliteStatement insert(
        db_,
        "INSERT OR IGNORE INTO album_assets (album_id, asset_id, position) VALUES (?1, ?2, "
        "(SELECT COALESCE(MAX(position), 0) + 1 FROM album_assets WHERE album_id = ?1))");
    insert.bind(1, member.albumId);
    insert.bind(2, member.assetId);
    if ((rc = insert.step()) != SQLITE_DONE) return fail(sqlite3_errmsg(db_));
  }
  // Test hooks that fail or interrupt the save at chosen points after the rows are inserted.
  if (indexFailure_ == IndexFailure::insert) return fail("the index refused the new records");
  if (interruption_ == Interruption::beforeCommit) return interrupted();
  if (indexFailure_ == IndexFailure::commit) return fail("the index could not commit");
  if ((rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail(sqlite3_errstr(rc));
  // From here the placed files are referenced by committed rows, so the journal is no longer
  // needed.
  endJournal();
  // The record before the fold: the fold waits while another process reads the index, and a process killed
  // meanwhile, its log lost with it, would otherwise take the change's albums and marks along.
  writeAlbumRecord();
  // A test interruption between writing the record and folding the log.
  if (interruption_ == Interruption::whileFolding) return interrupted();
  checkpoint();
  return std::nullopt;
}

// Albums come in rowid order, and a given title must match exactly.
std::vector<LibraryStore::AlbumRow> LibraryStore::albums(const std::optional<std::string>& title) {
  std::lock_guard lock(mutex_);
  std::vector<AlbumRow> rows;
  if (!ensureOpen()) return rows;
  SqliteStatement select(db_, title ? "SELECT id, title FROM albums WHERE title = ?1 ORDER BY rowid"
                                    : "SELECT id, title FROM albums ORDER BY rowid");
  if (title) select.bind(1, *title);
  while (select.step() == SQLITE_ROW) rows.push_back(AlbumRow{select.column(0), select.column(1)});
  return rows;
}

// sql must take the id as ?1. The result is false when the library cannot be opened.
bool LibraryStore::rowExists(const char* sql, const std::string& id) {
  std::lock_guard lock(mutex_);
  if (!ensureOpen()) return false;
  SqliteStatement select(db_, sql);
  select.bind(1, id);
  return select.step() == SQLITE_ROW;
}

bool LibraryStore::albumExists(const std::string& id) {
  return rowExists("SELECT 1 FROM albums WHERE id = ?1", id);
}

bool LibraryStore::assetExists(const std::string& id) {
  return rowExists("SELECT 1 FROM assets WHERE id = ?1", id);
}

// Takes no lock itself, so callers hold mutex_. Asset rows are read first and their resources in a
// second pass. Any kind other than livePhoto reads as photo, and file names become full paths
// under Originals.
std::vector<LibraryStore::AssetRow> LibraryStore::readAssets(const char* sql, const std::string* argument) {
  std::vector<AssetRow> rows;
  if (!ensureOpen()) return rows;
  SqliteStatement select(db_, sql);
  if (argument) select.bind(1, *argument);
  while (select.step() == SQLITE_ROW) {
    AssetRow row;
    row.id = select.column(0);
    row.kind =
        select.integer(1) == static_cast<int>(AssetKind::livePhoto) ? AssetKind::livePhoto : AssetKind::photo;
    row.favorite = select.integer(2) != 0;
    row.created = select.real(3);
    row.contentIdentifier = select.column(4);
    row.pixelWidth = static_cast<int>(select.integer(5));
    row.pixelHeight = static_cast<int>(select.integer(6));
    rows.push_back(std::move(row));
  }
  for (auto& row : rows) {
    SqliteStatement files(
        db_, "SELECT type, file, original_filename FROM resources WHERE asset_id = ?1 ORDER BY rowid");
    files.bind(1, row.id);
    while (files.step() == SQLITE_ROW) {
      row.resources.push_back(ResourceRow{static_cast<int>(files.integer(0)),
                                          (fs::path(root_) / kOriginals / files.column(1)).string(),
                                          files.column(2)});
    }
  }
  return rows;
}

// Members come in album position order, and the join leaves out memberships whose asset row is
// gone.
std::vector<LibraryStore::AssetRow> LibraryStore::assetsInAlbum(const std::string& albumId) {
  std::lock_guard lock(mutex_);
  return readAssets(
      "SELECT a.id, a.kind, a.favorite, a.created, a.content_identifier, a.pixel_width, a.pixel_height "
      "FROM album_assets m JOIN assets a ON a.id = m.asset_id WHERE m.album_id = ?1 ORDER BY m.position",
      &albumId);
}

std::vector<LibraryStore::AssetRow> LibraryStore::allAssets() {
  std::lock_guard lock(mutex_);
  return readAssets(
      "SELECT id, kind, favorite, created, content_identifier, pixel_width, pixel_height FROM assets ORDER "
      "BY rowid",
      nullptr);
}

}  // namespace photos
