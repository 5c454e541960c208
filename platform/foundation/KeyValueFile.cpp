#include "platform/foundation/KeyValueFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "platform/foundation/Console.h"
#include "platform/foundation/SqliteRefusal.h"
#include "platform/foundation/SqliteStatement.h"

namespace foundation {

namespace {

constexpr int kBusyTimeoutMs = 5000;
// Values at least this large are kept encoded until read (see Entry::encoded).
constexpr std::size_t kLazyDecodeBytes = 256 * 1024;

using Statement = SqliteStatement;

// A stamp no other write (of this or another process) is likely to pick.
std::int64_t newStamp() {
  static std::mutex mutex;
  static std::mt19937_64 engine{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  std::lock_guard lock(mutex);
  return static_cast<std::int64_t>(engine() >> 1) + 1;
}

// A file closed cleanly is still checked whole this often (seconds).
constexpr std::int64_t kIntegrityCheckInterval = 7 * 24 * 3600;

std::int64_t secondsSinceEpoch() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::uint64_t nextChange() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

}  // namespace

KeyValueFile::KeyValueFile(std::string path, std::string label)
    : path_(std::move(path)), label_(std::move(label)) {
  std::lock_guard lock(mutex_);
  open();
}

KeyValueFile::~KeyValueFile() {
  std::lock_guard lock(mutex_);
  // A last try for writes kept while the file could not be written; what still fails is gone with the
  // process, and the user is told which keys.
  if (!pending_.empty() && !db_) openDatabase();
  if (!flushPending()) {
    constexpr std::size_t kNamed = 10;
    std::string keys;
    std::size_t named = 0;
    for (const auto& key : pending_) {
      if (named++ == kNamed) break;
      keys += (keys.empty() ? "'" : ", '") + key + "'";
    }
    if (pending_.size() > kNamed) keys += " and " + std::to_string(pending_.size() - kNamed) + " more";
    print(label_ + ": " + std::to_string(pending_.size()) + " unsaved change" +
          (pending_.size() == 1 ? "" : "s") + " lost, " + path_ + " could not be written: " + keys);
  }
  const bool opened = db_ != nullptr;
  close();
  // Says the file was closed cleanly and when it was last checked whole; only the last connection may say so,
  // or a process still using the file could die with it marked clean.
  if (opened && isLastConnection()) {
    std::ofstream marker(closedMarkerPath(), std::ios::trunc);
    marker << lastCheck_.value_or(0) << '\n';  // 0: the check was due and could not run (or is unknown)
  }
  if (connectionLock_ >= 0) ::close(connectionLock_);
}

std::string KeyValueFile::closedMarkerPath() const { return path_ + ".closed"; }

// Every connection holds a shared lock on a file beside the database; whoever can take it exclusively is
// alone. Locks go with their process, so one that died leaves none behind.
bool KeyValueFile::lockConnection() {
  if (connectionLock_ < 0) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    connectionLock_ = ::open((path_ + ".connections").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (connectionLock_ < 0) return true;  // cannot tell: as if alone, the safe side for the check
  }
  if (::flock(connectionLock_, LOCK_EX | LOCK_NB) == 0) return true;
  while (::flock(connectionLock_, LOCK_SH) != 0 && errno == EINTR) {
  }
  return false;
}

bool KeyValueFile::isLastConnection() const {
  return connectionLock_ < 0 || ::flock(connectionLock_, LOCK_EX | LOCK_NB) == 0;
}

void KeyValueFile::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  dataVersion_.reset();  // the counter belongs to the connection
}

SqliteRefusal KeyValueFile::openDatabase() {
  close();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  int rc = sqlite3_open_v2(path_.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const auto refusal = SqliteRefusal::of(db_, db_ ? sqlite3_extended_errcode(db_) : rc);
    close();
    return refusal;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Large values (the catalogue's snapshots, megabytes) are read a page at a time: larger pages take far
  // fewer reads. Only a new file takes it; an existing one keeps its page size.
  sqlite3_exec(db_, "PRAGMA page_size=65536", nullptr, nullptr, nullptr);
  // The first statement that reads the file: held by another process, it has waited the whole time-out, and
  // each statement after it would wait as long again.
  if (rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
    if (auto refusal = SqliteRefusal::of(db_, rc); refusal.passes()) {
      close();
      return refusal;
    }
  }
  sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  // `stamp` changes with every write, so a reload decodes only the rows another process changed.
  rc = sqlite3_exec(db_,
                    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL, "
                    "stamp INTEGER NOT NULL DEFAULT 0)",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    const auto refusal = SqliteRefusal::of(db_, rc);
    close();
    return refusal;
  }
  // Listing the keys and stamps from this index leaves the values alone: `stamp` sits after `value` in a
  // row, so reading it from the table walks a large value's whole overflow chain (megabytes at every
  // opening). Only a speed aid: a file that cannot take it now still works.
  sqlite3_exec(db_, "CREATE INDEX IF NOT EXISTS kv_key_stamp ON kv (key, stamp)", nullptr, nullptr, nullptr);
  return {};
}

void KeyValueFile::moveAsideCorruptFile(const std::string& why) {
  close();
  auto stamp =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  std::string aside = path_ + ".corrupt-" + std::to_string(stamp.count());
  std::error_code ec;
  // Never replace an earlier copy: it may be all that is left of someone's data.
  for (int n = 1; std::filesystem::exists(aside, ec); ++n)
    aside = path_ + ".corrupt-" + std::to_string(stamp.count()) + "-" + std::to_string(n);
  std::filesystem::rename(path_, aside, ec);
  std::filesystem::remove(closedMarkerPath(), ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    std::filesystem::rename(path_ + suffix, aside + suffix, ignored);
  }
  if (ec) std::filesystem::remove(path_, ec);
  print(label_ + ": the database was unreadable (" + why + "); moved aside to " +
        std::filesystem::path(aside).filename().string() + ", starting empty");
}

bool KeyValueFile::needsIntegrityCheck(bool alone) {
  const std::int64_t now = secondsSinceEpoch();
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) {
    lastCheck_ = now;  // a new file has nothing to check
    return false;
  }
  std::ifstream marker(closedMarkerPath());
  std::int64_t checkedAt = 0;
  // Without the marker: not closed cleanly (or never by this version), unless another connection has the file
  // open and so took the marker away.
  if (!(marker >> checkedAt)) return alone;
  if (now - checkedAt >= kIntegrityCheckInterval || checkedAt > now) return true;
  lastCheck_ = checkedAt;
  return false;
}

void KeyValueFile::open() {
  cache_.clear();
  const bool alone = lockConnection();
  const bool check = needsIntegrityCheck(alone);
  // Gone while the file is open, so a process that dies with it open leaves a file that is checked next time.
  std::error_code ignored;
  std::filesystem::remove(closedMarkerPath(), ignored);
  if (alone && connectionLock_ >= 0) ::flock(connectionLock_, LOCK_SH);
  const bool existed = std::filesystem::exists(path_, ignored);
  SqliteRefusal refusal = openDatabase();
  if (!refusal.refused()) {
    // A damaged page can leave the table readable but wrong. Checking reads the whole file, so it is done
    // only after an unclean close and now and then, not at every opening of a large file.
    if (check) {
      Statement quickCheck(db_, "PRAGMA quick_check");
      const int step = quickCheck.ok() ? quickCheck.step() : quickCheck.prepareCode();
      if (step == SQLITE_ROW && quickCheck.column(0) == "ok") {
        lastCheck_ = secondsSinceEpoch();
      } else if (step == SQLITE_ROW) {
        refusal = {SQLITE_CORRUPT, 0, "integrity check failed"};
      } else if (step != SQLITE_DONE) {
        refusal = SqliteRefusal::of(db_, step);
      }
    }
    if (!refusal.refused()) refusal = reload();
  }
  // A file that is there and cannot be opened and read is damaged, whatever SQLite calls it, unless the
  // cause passes; then it stays for a later opening.
  if (existed && refusal.refused() && !refusal.passes()) {
    moveAsideCorruptFile(refusal.why);
    lastCheck_ = secondsSinceEpoch();
    cache_.clear();
    refusal = openDatabase();
  }
  // Busy or unopenable: start from what can be read later; writes are kept and retried by synchronize.
  if (refusal.refused()) print(label_ + ": cannot read " + path_ + " now (" + refusal.why + ")");
}

std::optional<std::int64_t> KeyValueFile::dataVersion() {
  Statement version(db_, "PRAGMA data_version");
  if (!version.ok() || version.step() != SQLITE_ROW) return std::nullopt;
  return version.integer(0);
}

SqliteRefusal KeyValueFile::reload() {
  if (!db_) return {SQLITE_CANTOPEN, 0, "the file is not open"};
  auto version = dataVersion();
  // One read transaction: the stamps and the values come from the same state of the file.
  sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  struct Commit {
    sqlite3* db;
    ~Commit() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
  } commit{db_};

  Statement select(db_, "SELECT key, stamp, rowid FROM kv");
  if (!select.ok()) return SqliteRefusal::of(db_, select.prepareCode());
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> stamps;  // key -> stamp, row id
  int rc;
  while ((rc = select.step()) == SQLITE_ROW)
    stamps.emplace(select.column(0), std::pair{select.integer(1), select.integer(2)});
  if (rc != SQLITE_DONE) return SqliteRefusal::of(db_, rc);
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (!stamps.count(it->first) && !pending_.count(it->first)) {
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& [key, row] : stamps) {
    const auto [stamp, rowid] = row;
    if (pending_.count(key)) continue;  // this process's newer value is still to be written
    auto cached = cache_.find(key);
    if (cached != cache_.end() && cached->second.stamp == stamp) continue;
    // The size of a value, without reading it.
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(db_, "main", "kv", "value", rowid, 0, &blob) == SQLITE_OK) {
      const auto bytes = static_cast<std::size_t>(std::max(0, sqlite3_blob_bytes(blob)));
      sqlite3_blob_close(blob);
      if (bytes >= kLazyDecodeBytes) {
        Entry entry{std::nullopt, stamp, bytes, nullptr, nextChange(), {}};
        entry.deferred = true;
        cache_[key] = std::move(entry);
        continue;
      }
    } else if (blob) {
      sqlite3_blob_close(blob);
    }
    Statement value(db_, "SELECT value FROM kv WHERE key = ?1");
    if (!value.ok()) return SqliteRefusal::of(db_, value.prepareCode());
    value.bind(1, key);
    rc = value.step();
    if (rc == SQLITE_DONE) {
      cache_.erase(key);
      continue;
    }
    if (rc != SQLITE_ROW) return SqliteRefusal::of(db_, rc);
    std::string text = value.column(0);
    Entry entry{std::nullopt, stamp, text.size(), nullptr, nextChange(), {}};
    if (text.size() >= kLazyDecodeBytes) {
      entry.deferred = true;
    } else {
      entry.value = decode(label_, key, text);
    }
    cache_[key] = std::move(entry);
  }
  dataVersion_ = version;
  return {};
}

bool KeyValueFile::writeRow(const std::string& key, Entry* entry) {
  if (!db_) return false;
  int rc;
  if (entry && entry->present()) {
    std::int64_t stamp = newStamp();
    // The text goes to SQLite without a copy, so its owners are made before the statement and outlive it.
    const std::shared_ptr<const std::string> encoded = entry->encoded;
    std::string json;
    Statement insert(db_,
                     "INSERT INTO kv (key, value, stamp) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET value = ?2, stamp = ?3");
    if (!insert.ok()) return false;
    if (!encoded && !entry->value) return true;  // stored already
    if (!encoded) json = entry->unwritten.empty() ? entry->value->toJson() : std::move(entry->unwritten);
    entry->unwritten.clear();
    const std::string& text = encoded ? *encoded : json;
    insert.bind(1, key);
    insert.bindBorrowed(2, text);
    insert.bindInteger(3, stamp);
    rc = insert.step();
    if (rc == SQLITE_DONE) {
      entry->stamp = stamp;
      entry->encodedBytes = text.size();
      if (entry->encoded) {  // stored: read again from the file when asked for
        entry->encoded.reset();
        entry->deferred = true;
      }
    }
  } else {
    Statement remove(db_, "DELETE FROM kv WHERE key = ?1");
    if (!remove.ok()) return false;
    remove.bind(1, key);
    rc = remove.step();
  }
  return rc == SQLITE_DONE;
}

bool KeyValueFile::flushPending() {
  bool ok = true;
  for (auto it = pending_.begin(); it != pending_.end();) {
    auto cached = cache_.find(*it);
    if (writeRow(*it, cached == cache_.end() ? nullptr : &cached->second)) {
      it = pending_.erase(it);
    } else {
      ok = false;
      ++it;
    }
  }
  return ok;
}

std::optional<Value> KeyValueFile::decode(const std::string& label, const std::string& key,
                                          const std::string& text) {
  auto parsed = Value::fromJson(text);
  if (parsed && parsed.value->isPropertyList()) return std::move(*parsed.value);
  print(label + ": skipped the unreadable value of key '" + key + "'");
  return std::nullopt;
}

std::optional<std::string> KeyValueFile::readStoredText(const std::string& key) const {
  if (!db_) {
    print(label_ + ": cannot read key '" + key + "' now (the file is not open)");
    return std::nullopt;
  }
  // A large value goes to a JSON parser that reads whole blocks: the room it needs past the end is left now,
  // so that it needs no copy of its own. It is read from the file's pages straight into the answer; asking
  // for the column would have SQLite assemble a copy of its own first.
  Statement row(db_, "SELECT rowid FROM kv WHERE key = ?1");
  row.bind(1, key);
  int rc = row.step();
  if (rc == SQLITE_ROW) {
    // The row's statement is still open, so the value is read from the same snapshot of the file.
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(db_, "main", "kv", "value", row.integer(0), 0, &blob) == SQLITE_OK) {
      const int size = sqlite3_blob_bytes(blob);
      std::string text;
      text.reserve(static_cast<std::size_t>(size) + kTextPadding);
      text.resize(static_cast<std::size_t>(size));
      rc = sqlite3_blob_read(blob, text.data(), size, 0);
      sqlite3_blob_close(blob);
      if (rc == SQLITE_OK) return text;
    } else {
      sqlite3_blob_close(blob);
    }
  }
  // Whatever the direct read could not do, the column read does or reports.
  Statement value(db_, "SELECT value FROM kv WHERE key = ?1");
  value.bind(1, key);
  rc = value.step();
  if (rc == SQLITE_ROW) return value.column(0, kTextPadding);
  if (rc != SQLITE_DONE) print(label_ + ": cannot read key '" + key + "' now (" + sqlite3_errstr(rc) + ")");
  return std::nullopt;
}

void KeyValueFile::catchUp() const {
  // The cache (and the change stamps) are brought up to the file when they are read, not only at synchronize:
  // a value decoded under a stamp must not outlive another connection's write.
  auto* self = const_cast<KeyValueFile*>(this);
  if (!db_ || !dataVersion_) return;
  const auto version = self->dataVersion();
  if (!version || version == dataVersion_) return;
  if (const auto refusal = self->reload(); refusal.refused())
    print(label_ + ": could not read another process's changes (" + refusal.why + ")");
}

KeyValueFile::Found KeyValueFile::find(const std::string& key) const {
  std::lock_guard lock(mutex_);
  catchUp();
  auto it = cache_.find(key);
  if (it == cache_.end()) return {};
  const Entry& entry = it->second;
  if (entry.encoded) return {std::nullopt, entry.encoded};
  if (entry.deferred) {
    auto stored = readStoredText(key);
    if (!stored) return {};
    return {std::nullopt, std::make_shared<const std::string>(std::move(*stored))};
  }
  if (!entry.value) return {};
  return {entry.value, nullptr};
}

std::optional<Value> KeyValueFile::get(const std::string& key) const {
  Found found = find(key);
  if (found.value || !found.text) return std::move(found.value);
  return decode(label_, key, *found.text);
}

std::optional<std::string> KeyValueFile::getText(const std::string& key) const {
  std::lock_guard lock(mutex_);
  catchUp();
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::nullopt;
  const Entry& entry = it->second;
  // Straight from the file into the answer: a large value is megabytes.
  if (entry.deferred) return readStoredText(key);
  if (entry.encoded) return *entry.encoded;
  if (entry.value) return entry.value->toJson();  // a small value: held decoded
  return std::nullopt;
}

std::uint64_t KeyValueFile::changeStamp(const std::string& key) const {
  std::lock_guard lock(mutex_);
  catchUp();
  auto it = cache_.find(key);
  return it != cache_.end() && it->second.present() ? it->second.change : 0;
}

bool KeyValueFile::set(const std::string& key, const Value& value) {
  if (!value.isPropertyList()) {
    print(label_ + ": refused to store a value that is not a property list under key '" + key + "'");
    return false;
  }
  // Encoded before the lock: other threads keep reading meanwhile.
  std::string json = value.toJson();
  std::lock_guard lock(mutex_);
  Entry& entry = cache_[key] = Entry{std::nullopt, 0, 0, nullptr, nextChange(), {}};
  if (json.size() >= kLazyDecodeBytes) {
    // A large value is kept as its text, as if read from the file: the text is a fraction of the tree's
    // size, and a reader decodes into its own copy anyway.
    entry.encodedBytes = json.size();
    entry.encoded = std::make_shared<const std::string>(std::move(json));
  } else {
    entry.value = value;
    entry.unwritten = std::move(json);
  }
  pending_.insert(key);
  if (!flushPending()) print(label_ + ": could not write key '" + key + "' yet; it is kept and retried");
  return true;
}

bool KeyValueFile::setText(const std::string& key, std::string json) {
  return setTextIfUnchanged(key, std::move(json), std::nullopt);
}

bool KeyValueFile::setTextIfUnchanged(const std::string& key, std::string json,
                                      std::uint64_t expectedChange) {
  return setTextIfUnchanged(key, std::move(json), std::optional<std::uint64_t>(expectedChange));
}

bool KeyValueFile::setTextIfUnchanged(const std::string& key, std::string json,
                                      std::optional<std::uint64_t> expectedChange) {
  std::optional<Value> value;
  if (json.size() < kLazyDecodeBytes) {
    auto parsed = Value::fromJson(json);
    if (!parsed || !parsed.value->isPropertyList()) {
      print(label_ + ": refused to store a value that is not a property list under key '" + key + "'");
      return false;
    }
    value = std::move(parsed.value);
  }
  std::lock_guard lock(mutex_);
  if (expectedChange) {
    auto it = cache_.find(key);
    const std::uint64_t change = it != cache_.end() && it->second.present() ? it->second.change : 0;
    if (change != *expectedChange) return false;
  }
  Entry& entry = cache_[key] = Entry{std::nullopt, 0, 0, nullptr, nextChange(), {}};
  if (value) {
    entry.value = std::move(value);
    entry.unwritten = std::move(json);
  } else {
    entry.encodedBytes = json.size();
    entry.encoded = std::make_shared<const std::string>(std::move(json));
  }
  pending_.insert(key);
  if (!flushPending()) print(label_ + ": could not write key '" + key + "' yet; it is kept and retried");
  return true;
}

void KeyValueFile::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  cache_.erase(key);
  pending_.insert(key);
  if (!flushPending()) print(label_ + ": could not remove key '" + key + "' yet; retried later");
}

bool KeyValueFile::synchronize() {
  std::lock_guard lock(mutex_);
  if (!db_ && openDatabase().refused()) return false;
  bool ok = flushPending();
  // Nothing to read when no other connection has committed since the last reload.
  if (dataVersion_ && dataVersion() == dataVersion_) return ok;
  if (const auto refusal = reload(); refusal.refused()) {
    print(label_ + ": could not reload (" + refusal.why + ")");
    return false;
  }
  return ok;
}

Value::Dictionary KeyValueFile::snapshot() const {
  std::lock_guard lock(mutex_);
  catchUp();
  Value::Dictionary out;
  for (const auto& [key, entry] : cache_) {
    if (entry.value) {
      out.emplace(key, *entry.value);
    } else if (entry.encoded) {
      if (auto v = decode(label_, key, *entry.encoded)) out.emplace(key, std::move(*v));
    } else if (entry.deferred) {
      if (auto text = readStoredText(key)) {
        if (auto v = decode(label_, key, *text)) out.emplace(key, std::move(*v));
      }
    }
  }
  return out;
}

bool KeyValueFile::contains(const std::string& key) const {
  std::lock_guard lock(mutex_);
  catchUp();
  auto it = cache_.find(key);
  return it != cache_.end() && it->second.present();
}

std::size_t KeyValueFile::bytesOf(const std::string& key, const Entry& entry) {
  if (!entry.present()) return 0;
  // A value still waiting for its write has not been encoded yet.
  return key.size() + (entry.encodedBytes ? entry.encodedBytes : entry.value->toJson().size());
}

std::size_t KeyValueFile::bytesOf(const std::string& key) const {
  std::lock_guard lock(mutex_);
  catchUp();
  auto it = cache_.find(key);
  return it == cache_.end() ? 0 : bytesOf(key, it->second);
}

std::size_t KeyValueFile::totalBytes() const {
  std::lock_guard lock(mutex_);
  catchUp();
  std::size_t total = 0;
  for (const auto& [key, entry] : cache_) total += bytesOf(key, entry);
  return total;
}

std::size_t KeyValueFile::count() const {
  std::lock_guard lock(mutex_);
  catchUp();
  std::size_t n = 0;
  for (const auto& [key, entry] : cache_) n += entry.present();
  return n;
}

}  // namespace foundation
