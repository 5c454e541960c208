#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/SqliteRefusal.h"
#include "platform/foundation/Value.h"

struct sqlite3;

namespace foundation {

// One SQLite database of key -> JSON value rows (WAL, busy time-out) with an in-memory cache, shared by the
// defaults suites and the iCloud stand-in. Writes go through at once, each in its own transaction; a write
// that cannot be stored now stays in the cache and is retried by `synchronize`. Several processes may open
// the same file; each sees the others' writes at its next read (SQLite's data version tells when another
// connection has committed) or `synchronize`.
// A file that cannot be opened and read is moved aside (printed) and the store starts empty, unless the cause
// passes (another process, a full disk, permissions, memory); a row whose value does not decode is skipped
// (printed). The whole file is checked at opening only when it was not closed cleanly (by the last connection
// that had it open), or a week after the last check. Large values are read from the file each time they are
// asked for, not at opening. Thread-safe.
class KeyValueFile {
 public:
  // `label` names the store in console lines.
  KeyValueFile(std::string path, std::string label);
  ~KeyValueFile();
  KeyValueFile(const KeyValueFile&) = delete;
  KeyValueFile& operator=(const KeyValueFile&) = delete;

  const std::string& path() const { return path_; }

  std::optional<Value> get(const std::string& key) const;
  // The value's JSON text as stored (a large value straight from the file, undecoded); none when absent.
  // What it holds is not checked: a reader that cannot read it takes `get`.
  // A value read from the file leaves at least kTextPadding bytes of capacity after its text.
  std::optional<std::string> getText(const std::string& key) const;
  static constexpr std::size_t kTextPadding = 64;
  // Changes whenever the key's value changes (this process's writes and removals, other processes' writes,
  // seen at the next read); 0 while the key is absent. Never reused, even across files, so a decoded copy
  // kept under a stamp cannot be mistaken for another value's.
  std::uint64_t changeStamp(const std::string& key) const;
  // Stores a property-list value; anything else is refused (printed, false).
  bool set(const std::string& key, const Value& value);
  // Stores JSON text the caller wrote from a property list, as `set` would store that value. A small text
  // is decoded here and refused (printed, false) unless it reads as a property list; a large one is
  // stored as it is.
  bool setText(const std::string& key, std::string json);
  // The same, only while the key's change stamp is still `expectedChange` (0: absent); false, nothing
  // stored, when it moved.
  bool setTextIfUnchanged(const std::string& key, std::string json, std::uint64_t expectedChange);
  void remove(const std::string& key);
  // Writes what is pending, then reloads every other key from the file, so other processes' writes (and
  // removals) become visible. False when something could not be written or read.
  bool synchronize();

  Value::Dictionary snapshot() const;
  std::size_t count() const;
  bool contains(const std::string& key) const;
  // Size of a stored entry as key bytes plus encoded value bytes (0 when absent), and of all entries.
  std::size_t bytesOf(const std::string& key) const;
  std::size_t totalBytes() const;

 private:
  // A row as this process last saw it: its write stamp and its value (none when it did not decode).
  struct Entry {
    std::optional<Value> value;
    std::int64_t stamp = 0;
    std::size_t encodedBytes = 0;  // of the value as stored; 0 until written or read
    // A large value waiting for its write stays encoded: decoding straight into a reader's copy spares a
    // deep copy of the tree.
    std::shared_ptr<const std::string> encoded;
    std::uint64_t change = 0;  // see changeStamp
    std::string unwritten;     // the encoded value of a write not yet stored, so it is encoded once
    // A large stored value is read from the file only when asked for, and not kept: such values (catalogue
    // snapshots) are read once per change by their users, who keep what they make of them.
    bool deferred = false;
    bool present() const { return value.has_value() || encoded != nullptr || deferred; }
  };
  // What a key holds: its value when held decoded, else its text.
  struct Found {
    std::optional<Value> value;
    std::shared_ptr<const std::string> text;
  };
  Found find(const std::string& key) const;
  // The stored text of a key, read now (the lock held); none when the row is gone or unreadable.
  std::optional<std::string> readStoredText(const std::string& key) const;
  bool setTextIfUnchanged(const std::string& key, std::string json,
                          std::optional<std::uint64_t> expectedChange);
  static std::optional<Value> decode(const std::string& label, const std::string& key,
                                     const std::string& text);
  static std::size_t bytesOf(const std::string& key, const Entry& entry);
  void open();
  void close();
  // Beside the database while it is closed: the time of the last whole-file check.
  std::string closedMarkerPath() const;
  // Also notes when the file was last checked, as the marker says. `alone`: no other connection has it open.
  bool needsIntegrityCheck(bool alone);
  // Takes this connection's share of the file's connection lock; true when no other connection holds one.
  bool lockConnection();
  bool isLastConnection() const;
  // Reloads when another connection has committed since the last reload (the lock held).
  void catchUp() const;
  // Closed again when refused.
  SqliteRefusal openDatabase();
  void moveAsideCorruptFile(const std::string& why);
  // Brings the cache up to the file: only rows whose stamp changed are decoded again.
  SqliteRefusal reload();
  std::optional<std::int64_t> dataVersion();
  bool writeRow(const std::string& key, Entry* entry);
  bool flushPending();

  std::string path_;
  std::string label_;
  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Entry> cache_;
  // Keys whose write (or removal) has not reached the database yet.
  std::set<std::string> pending_;
  // SQLite's counter of commits by other connections, as of the last reload.
  std::optional<std::int64_t> dataVersion_;
  // When the file was last checked whole (seconds since 1970); none when the check was not due this time.
  std::optional<std::int64_t> lastCheck_;
  // The descriptor of the connection lock file; -1 when it could not be opened.
  int connectionLock_ = -1;
};

}  // namespace foundation
