/*
 * Captures SQLite's account of a failure and sorts it into failures that may pass with time and
 * failures blamed on the file.
 */
#include "platform/foundation/SqliteRefusal.h"

#include <sqlite3.h>

#include <cerrno>

namespace foundation {

SqliteRefusal SqliteRefusal::of(sqlite3* db, int code) {
  if (!db) return {code, 0, sqlite3_errstr(code)};
  return {code, sqlite3_system_errno(db), sqlite3_errmsg(db)};
}

bool SqliteRefusal::passes() const {
  // Masking keeps the primary code, so every extended busy or I/O error lands in its family's
  // case.
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    // Two connections raced for the log's locks once too often: another process, not the file.
    case SQLITE_PROTOCOL:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
      return true;
    case SQLITE_IOERR:
      switch (systemErrno) {
        case ENOSPC:
        case EDQUOT:
        case ENOMEM:
        case EACCES:
        case EPERM:
        case EROFS:
          return true;
        default:
          // Other errnos pass only for the extended out-of-memory I/O code.
          return code == SQLITE_IOERR_NOMEM;
      }
    default:
      return false;
  }
}

}  // namespace foundation
