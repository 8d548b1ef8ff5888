#pragma once
// libsqlite3, loaded when the first earlier version's database is opened instead of with the
// program: only an import of that version's library reads one, and most starts import nothing.
// Only the functions the reader calls are looked up.

#include <sqlite3.h>

namespace tessarine::import {

struct SqliteLibrary {
  decltype(&::sqlite3_bind_parameter_count) bind_parameter_count;
  decltype(&::sqlite3_busy_timeout) busy_timeout;
  decltype(&::sqlite3_close_v2) close_v2;
  decltype(&::sqlite3_column_bytes) column_bytes;
  decltype(&::sqlite3_column_count) column_count;
  decltype(&::sqlite3_column_double) column_double;
  decltype(&::sqlite3_column_int64) column_int64;
  decltype(&::sqlite3_column_name) column_name;
  decltype(&::sqlite3_column_text) column_text;
  decltype(&::sqlite3_column_type) column_type;
  decltype(&::sqlite3_db_config) db_config;
  decltype(&::sqlite3_errmsg) errmsg;
  decltype(&::sqlite3_errstr) errstr;
  decltype(&::sqlite3_exec) exec;
  decltype(&::sqlite3_extended_errcode) extended_errcode;
  decltype(&::sqlite3_finalize) finalize;
  decltype(&::sqlite3_limit) limit;
  decltype(&::sqlite3_open_v2) open_v2;
  decltype(&::sqlite3_prepare_v2) prepare_v2;
  decltype(&::sqlite3_step) step;
};

// The library's functions, loaded by the first call on any thread; none when the library (of
// the major version the program was built with) or one of the functions cannot be found.
const SqliteLibrary* sqlite_library();

}  // namespace tessarine::import
