#include "platform/foundation/KeyValueFile.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "platform/foundation/Console.h"

namespace foundation {

namespace {

constexpr int kBusyTimeoutMs = 5000;

// A prepared statement that finalizes itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return rc_ == SQLITE_OK && stmt_; }
  int prepareCode() const { return rc_; }
  void bind(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  int step() { return sqlite3_step(stmt_); }
  std::string column(int index) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index))) : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

bool isCorruption(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

}  // namespace

KeyValueFile::KeyValueFile(std::string path, std::string label)
    : path_(std::move(path)), label_(std::move(label)) {
  std::lock_guard lock(mutex_);
  open();
}

KeyValueFile::~KeyValueFile() {
  std::lock_guard lock(mutex_);
  flushPending();
  close();
}

void KeyValueFile::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

int KeyValueFile::openDatabase() {
  close();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  int rc = sqlite3_open_v2(path_.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    close();
    return rc;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  rc = sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK && !isCorruption(rc)) close();
  return rc;
}

void KeyValueFile::moveAsideCorruptFile(const std::string& why) {
  close();
  auto stamp =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  std::string aside = path_ + ".corrupt-" + std::to_string(stamp.count());
  std::error_code ec;
  std::filesystem::rename(path_, aside, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    std::filesystem::rename(path_ + suffix, aside + suffix, ignored);
  }
  if (ec) std::filesystem::remove(path_, ec);
  print(label_ + ": the database was unreadable (" + why + "); moved aside to " +
        std::filesystem::path(aside).filename().string() + ", starting empty");
}

void KeyValueFile::open() {
  cache_.clear();
  int rc = openDatabase();
  std::string why;
  Read read = Read::Busy;
  if (rc == SQLITE_OK) {
    // A damaged page can leave the table readable but wrong: check the whole file once at opening.
    Statement check(db_, "PRAGMA quick_check");
    int step = check.ok() ? check.step() : check.prepareCode();
    if (step == SQLITE_ROW && check.column(0) != "ok") {
      read = Read::Corrupt;
      why = "integrity check failed";
    } else if (isCorruption(step)) {
      read = Read::Corrupt;
      why = sqlite3_errstr(step);
    } else {
      read = readAllRows(cache_, why);
    }
  } else if (isCorruption(rc)) {
    read = Read::Corrupt;
    why = sqlite3_errstr(rc);
  } else {
    why = sqlite3_errstr(rc);
  }
  if (read == Read::Corrupt) {
    moveAsideCorruptFile(why);
    cache_.clear();
    rc = openDatabase();
    if (rc != SQLITE_OK) why = sqlite3_errstr(rc);
    read = rc == SQLITE_OK ? Read::Ok : Read::Busy;
  }
  // Busy or unopenable: start from what can be read later; writes are kept and retried by synchronize.
  if (read == Read::Busy) print(label_ + ": cannot read " + path_ + " now (" + why + ")");
}

KeyValueFile::Read KeyValueFile::readAllRows(std::map<std::string, Value>& out, std::string& why) {
  if (!db_) return Read::Busy;
  Statement select(db_, "SELECT key, value FROM kv");
  if (!select.ok()) {
    why = sqlite3_errstr(select.prepareCode());
    return isCorruption(select.prepareCode()) ? Read::Corrupt : Read::Busy;
  }
  std::map<std::string, Value> rows;
  int rc;
  while ((rc = select.step()) == SQLITE_ROW) {
    std::string key = select.column(0);
    auto parsed = Value::fromJson(select.column(1));
    if (!parsed || !parsed.value->isPropertyList()) {
      print(label_ + ": skipped the unreadable value of key '" + key + "'");
      continue;
    }
    rows.emplace(std::move(key), std::move(*parsed.value));
  }
  if (rc != SQLITE_DONE) {
    why = sqlite3_errstr(rc);
    return isCorruption(rc) ? Read::Corrupt : Read::Busy;
  }
  out = std::move(rows);
  return Read::Ok;
}

bool KeyValueFile::writeRow(const std::string& key, const Value* value) {
  if (!db_) return false;
  int rc;
  if (value) {
    Statement insert(db_,
                     "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2");
    if (!insert.ok()) return false;
    insert.bind(1, key);
    insert.bind(2, value->toJson());
    rc = insert.step();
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

std::optional<Value> KeyValueFile::get(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::nullopt;
  return it->second;
}

bool KeyValueFile::set(const std::string& key, const Value& value) {
  if (!value.isPropertyList()) {
    print(label_ + ": refused to store a value that is not a property list under key '" + key + "'");
    return false;
  }
  std::lock_guard lock(mutex_);
  cache_[key] = value;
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
  if (!db_ && openDatabase() != SQLITE_OK) {
    close();
    return false;
  }
  bool ok = flushPending();
  std::map<std::string, Value> rows;
  std::string why;
  if (readAllRows(rows, why) != Read::Ok) {
    print(label_ + ": could not reload (" + why + ")");
    return false;
  }
  // Keys still waiting for their write keep this process's value.
  for (const auto& key : pending_) {
    auto cached = cache_.find(key);
    if (cached == cache_.end()) {
      rows.erase(key);
    } else {
      rows[key] = cached->second;
    }
  }
  cache_ = std::move(rows);
  return ok;
}

Value::Dictionary KeyValueFile::snapshot() const {
  std::lock_guard lock(mutex_);
  return Value::Dictionary(cache_.begin(), cache_.end());
}

std::size_t KeyValueFile::count() const {
  std::lock_guard lock(mutex_);
  return cache_.size();
}

}  // namespace foundation
