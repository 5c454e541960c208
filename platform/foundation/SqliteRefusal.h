#pragma once
#include <string>

struct sqlite3;

namespace foundation {

// Why SQLite would not open, check or read a database file: an extended result code, the system's error
// number and SQLite's own words ("unsupported file format").
struct SqliteRefusal {
  int code = 0;  // SQLITE_OK
  int systemErrno = 0;
  std::string why;

  // The connection's account of `code`, the failure it just returned; the code's plain words without one.
  static SqliteRefusal of(sqlite3* db, int code);

  bool refused() const { return code != 0; }
  // Another process, a full disk, permissions and memory pass with time or the user's help, and the file
  // may be sound: it stays for a later opening. Whatever else keeps an existing file from opening lies in
  // the file itself, which is then moved aside and started afresh.
  bool passes() const;
};

}  // namespace foundation
