/*
 * Reads whole tables from an SQLite file into JSON rows, through function pointers taken from a
 * library loaded at run time. Opening a connection loads that library and restricts what the
 * database's own schema may do before any query is run; the probe, table list and row reader then
 * work on the same handle. Each query lives in a Statement that finalizes itself at the end of its
 * scope, and SQLite's failures come back as errors with its message and code.
 */
#include "tessarine/import/legacy_sqlite.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "sqlite_library.hpp"
#include "tessarine/base/format.hpp"
#include "tessarine/import/text_util.hpp"

namespace tessarine::import {

namespace {

// Only a connection that opened calls it: opening loads the library first.
const SqliteLibrary& sqlite() { return *sqlite_library(); }

// Finalizing a null statement does nothing in SQLite, so this also holds when prepare failed.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite().finalize(stmt); }
};

// A null handle, as when SQLite could not allocate one, leaves only the general text for the code.
// errmsg tells of the latest call on the handle, so build the error before making another.
Error sqlite_error(sqlite3* db, int rc) {
  const char* msg = db ? sqlite().errmsg(db) : sqlite().errstr(rc);
  return Error(strfmt("{} (code {})", msg ? msg : sqlite().errstr(rc), rc));
}

// The schema comes from the file being imported, so triggers, views, extensions and attached
// databases are switched off and functions named in it are not trusted. With views off, a SELECT
// from one fails.
void harden(sqlite3* db) {
  sqlite().db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite().db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite().db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite().db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite().db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite().limit(db, SQLITE_LIMIT_ATTACHED, 0);
  // Cell sizes are checked as pages are read, and without memory mapping a file cut short gives an
  // I/O error, not a signal.
  sqlite().exec(db, "PRAGMA cell_size_check = ON; PRAGMA mmap_size = 0;", nullptr, nullptr,
                nullptr);
}

// Names cannot be bound as parameters, so they are quoted with inner quotes doubled: a"b becomes
// "a""b".
std::string quoted_identifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

// Every column any part of the import reads, in any of the four tables.
bool is_legacy_column(std::string_view name) {
  static constexpr std::string_view kColumns[] = {
      "id",       "moodboard_id", "item_id",    "tag_id",     "title",    "url_title", "text",
      "brief",    "url",          "klass",      "format",     "tags",     "tags_flat", "order",
      "favorite", "created_at",   "updated_at", "deleted_at", "deletedAt"};
  return std::find(std::begin(kColumns), std::end(kColumns), name) != std::end(kColumns);
}

}  // namespace

// Closes its own handle first and empties the other, so that each handle is closed once.
LegacyConnection& LegacyConnection::operator=(LegacyConnection&& o) noexcept {
  if (this != &o) {
    close();
    db_ = o.db_;
    o.db_ = nullptr;
  }
  return *this;
}

void LegacyConnection::close() {
  if (db_) sqlite().close_v2(db_);
  db_ = nullptr;
}

Error LegacyConnection::last_error() const {
  return sqlite_error(db_, sqlite().extended_errcode(db_));
}

Result<LegacyConnection> LegacyConnection::open(const std::filesystem::path& path, int flags) {
  const std::string& name = path.native();
  // c_str() would end at the zero byte, and SQLite would open a different, shorter path.
  if (name.find('\0') != std::string::npos) return Error("the path holds a zero byte");
  if (!sqlite_library()) return Error("SQLite (libsqlite3.so.0) cannot be loaded");
  LegacyConnection conn;
  int rc = sqlite().open_v2(name.c_str(), &conn.db_, flags | SQLITE_OPEN_EXRESCODE, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still leave a handle, which holds the message, so the error is built
    // before the handle is closed.
    Error e = sqlite_error(conn.db_, rc);
    conn.close();
    return e;
  }
  // A lock held by another process is waited for up to 5000 ms before a call gives up as busy.
  sqlite().busy_timeout(conn.db_, 5000);
  harden(conn.db_);
  return conn;
}

// Counting the schema's entries forces SQLite to read the header and the schema, so a file that is
// no database or cannot be read shows up here and not in the middle of an import.
Status LegacyConnection::probe() {
  Statement s;
  if (sqlite().prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &s.stmt, nullptr) !=
      SQLITE_OK) {
    return last_error();
  }
  int rc = sqlite().step(s.stmt);
  if (rc != SQLITE_ROW) {
    if (rc == SQLITE_DONE) return Error("the probe query returned no row");
    return last_error();
  }
  if (sqlite().column_type(s.stmt, 0) != SQLITE_INTEGER)
    return Error("the probe query gave no integer");
  return {};
}

Result<std::set<std::string>> LegacyConnection::table_names() {
  Statement s;
  if (sqlite().prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s.stmt,
                          nullptr) != SQLITE_OK) {
    return last_error();
  }
  std::set<std::string> names;
  while (sqlite().step(s.stmt) == SQLITE_ROW) {
    if (sqlite().column_type(s.stmt, 0) != SQLITE_TEXT) continue;
    const auto* p = reinterpret_cast<const char*>(sqlite().column_text(s.stmt, 0));
    // Asked after column_text, which may convert the value; only then is this the length of the
    // text that p points to.
    int n = sqlite().column_bytes(s.stmt, 0);
    if (p) names.insert(utf8_lossy(std::string_view(p, static_cast<size_t>(n))));
  }
  return names;
}

// Prepares twice: once to learn the column names, then to select just those the import knows. An
// error anywhere gives up the whole table, rows already read included. The budget belongs to the
// caller and goes down with each cell, so passing the same one for several tables limits them
// together.
Result<std::vector<LegacyRow>> LegacyConnection::read_table_rows(const std::string& table,
                                                                 LegacyReadBudget& budget,
                                                                 std::vector<std::string>* notes) {
  // The table's columns, from a statement that is prepared and never run.
  std::vector<std::string> names;
  {
    Statement all;
    std::string sql = "SELECT * FROM " + quoted_identifier(table);
    if (sqlite().prepare_v2(db_, sql.c_str(), -1, &all.stmt, nullptr) != SQLITE_OK)
      return last_error();
    const int columns = sqlite().column_count(all.stmt);
    for (int c = 0; c < columns; ++c) {
      const char* n = sqlite().column_name(all.stmt, c);
      if (!n) continue;
      std::string name = utf8_lossy(n);
      if (is_legacy_column(name) && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(std::move(name));
    }
  }
  // Only the columns the import reads: columns added by ALTER TABLE cost nothing on disk and
  // would otherwise be read in every row. The leading constant keeps every row when none is
  // known.
  std::string sql = "SELECT 0";
  for (const std::string& name : names) sql += ", " + quoted_identifier(name);
  sql += " FROM " + quoted_identifier(table);
  Statement s;
  if (sqlite().prepare_v2(db_, sql.c_str(), -1, &s.stmt, nullptr) != SQLITE_OK) return last_error();
  if (sqlite().bind_parameter_count(s.stmt) != 0) return Error("the statement takes parameters");

  std::vector<LegacyRow> rows;
  size_t row_number = 0;
  while (true) {
    int rc = sqlite().step(s.stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return last_error();
    LegacyRow row = nlohmann::json::object();
    for (size_t i = 0; i < names.size(); ++i) {
      // Column 0 is the constant 0, so names[i] is found at column i + 1.
      const int c = static_cast<int>(i) + 1;
      nlohmann::json value;
      // Each cell has a base cost, null or not, so a huge number of empty rows uses up the budget
      // too.
      size_t cost = kLegacyCellCost;
      switch (sqlite().column_type(s.stmt, c)) {
        case SQLITE_INTEGER:
          value = static_cast<int64_t>(sqlite().column_int64(s.stmt, c));
          break;
        case SQLITE_FLOAT: {
          double d = sqlite().column_double(s.stmt, c);
          // JSON has no infinity, so such a value stays null.
          if (std::isfinite(d)) value = d;
          break;
        }
        case SQLITE_TEXT: {
          const auto* p = reinterpret_cast<const char*>(sqlite().column_text(s.stmt, c));
          size_t n = static_cast<size_t>(sqlite().column_bytes(s.stmt, c));
          // The row is kept with this cell null, and the text is charged nothing beyond the base
          // cost.
          if (n > kMaxLegacyCellBytes) {
            if (notes) {
              notes->push_back(
                  strfmt("{} row {}: column {} holds {} bytes, more than {}; left empty", table,
                         row_number + 1, names[i], n, kMaxLegacyCellBytes));
            }
          } else if (p) {
            cost += n;
            // Leaves only the switch; the test after it reports the error. The text is not copied
            // first.
            if (cost > budget.left) break;
            value = utf8_lossy(std::string_view(p, n));
          }
          break;
        }
        default:  // NULL, and BLOBs, which no column of the earlier version holds
          break;
      }
      // Tested before the subtraction, so that the budget cannot wrap below zero.
      if (cost > budget.left) {
        return Error(
            strfmt("the database holds more than {} MiB to read", kMaxLegacyReadBytes >> 20));
      }
      budget.left -= cost;
      row[names[i]] = std::move(value);
    }
    rows.push_back(std::move(row));
    ++row_number;
  }
  return rows;
}

}  // namespace tessarine::import
