#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace foundation {

// A prepared statement that finalizes itself.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~SqliteStatement() { sqlite3_finalize(stmt_); }
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  bool ok() const { return rc_ == SQLITE_OK && stmt_; }
  int prepareCode() const { return rc_; }
  void bind(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  // Without a copy: the text must outlive the statement (a stored snapshot is megabytes).
  void bindBorrowed(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
  void bindInteger(int index, std::int64_t v) { sqlite3_bind_int64(stmt_, index, v); }
  void bindDouble(int index, double v) { sqlite3_bind_double(stmt_, index, v); }
  void bindNull(int index) { sqlite3_bind_null(stmt_, index); }
  int step() { return ok() ? sqlite3_step(stmt_) : rc_; }
  std::int64_t integer(int index) { return sqlite3_column_int64(stmt_, index); }
  double real(int index) { return sqlite3_column_double(stmt_, index); }
  bool isNull(int index) { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }
  // `spare` bytes of capacity are left after the text, for a reader that needs room past its end.
  std::string column(int index, std::size_t spare = 0) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    if (!p) return {};
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index));
    std::string text;
    text.reserve(size + spare);
    text.assign(p, size);
    return text;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

}  // namespace foundation
