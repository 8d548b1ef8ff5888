/*
 * Loads the system's SQLite when it is first needed and hands out one shared table of its
 * functions, so the program starts without the library and callers must handle its absence.
 */
#include "sqlite_library.hpp"

#include <optional>

#include "tessarine/base/shared_library.hpp"

namespace tessarine::import {

namespace {

// The name every SQLite 3 carries.
constexpr const char* kSoname = "libsqlite3.so.0";

// The chain of finds stops at the first name that is missing and gives false, so a table counts as
// filled only when each function was found. A function added to SqliteLibrary needs its own find
// here.
std::optional<SqliteLibrary> load() {
  return load_functions<SqliteLibrary>(kSoname, [](const SharedLibrary& so, SqliteLibrary& lib) {
    return so.find("sqlite3_bind_parameter_count", lib.bind_parameter_count) &&
           so.find("sqlite3_busy_timeout", lib.busy_timeout) &&
           so.find("sqlite3_close_v2", lib.close_v2) &&
           so.find("sqlite3_column_bytes", lib.column_bytes) &&
           so.find("sqlite3_column_count", lib.column_count) &&
           so.find("sqlite3_column_double", lib.column_double) &&
           so.find("sqlite3_column_int64", lib.column_int64) &&
           so.find("sqlite3_column_name", lib.column_name) &&
           so.find("sqlite3_column_text", lib.column_text) &&
           so.find("sqlite3_column_type", lib.column_type) &&
           so.find("sqlite3_db_config", lib.db_config) && so.find("sqlite3_errmsg", lib.errmsg) &&
           so.find("sqlite3_errstr", lib.errstr) && so.find("sqlite3_exec", lib.exec) &&
           so.find("sqlite3_extended_errcode", lib.extended_errcode) &&
           so.find("sqlite3_finalize", lib.finalize) && so.find("sqlite3_limit", lib.limit) &&
           so.find("sqlite3_open_v2", lib.open_v2) &&
           so.find("sqlite3_prepare_v2", lib.prepare_v2) && so.find("sqlite3_step", lib.step);
  });
}

}  // namespace

const SqliteLibrary* sqlite_library() {
  // Runs once, on the first call, even with several threads. A failed load is remembered and not
  // tried again, and the returned pointer stays the same for later calls.
  static const std::optional<SqliteLibrary> lib = load();
  return lib ? &*lib : nullptr;
}

}  // namespace tessarine::import
