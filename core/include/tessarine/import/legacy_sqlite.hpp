#pragma once
// Reading the earlier version's SQLite database. The connection is hardened for a file that may
// be crafted: no triggers, views, extensions or attached databases, an untrusted schema.

#include <sqlite3.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tessarine/base/error.hpp"
#include "tessarine/import/legacy_rows.hpp"

namespace tessarine::import {

// Text cells longer than this are read as null and reported; anything longer is no note text.
inline constexpr size_t kMaxLegacyCellBytes = 16u << 20;

class LegacyConnection {
 public:
  LegacyConnection() = default;
  LegacyConnection(LegacyConnection&& o) noexcept : db_(o.db_) { o.db_ = nullptr; }
  LegacyConnection& operator=(LegacyConnection&& o) noexcept;
  LegacyConnection(const LegacyConnection&) = delete;
  LegacyConnection& operator=(const LegacyConnection&) = delete;
  ~LegacyConnection() { close(); }

  // Opens with `flags` plus extended result codes, a busy timeout of 5 s and the defensive
  // settings. The error is SQLite's text.
  static Result<LegacyConnection> open(const std::filesystem::path& path, int flags);

  // "SELECT count(*) FROM sqlite_master" must give one integer row.
  Status probe();

  // Names of the tables; a failed prepare is an error, a failure while stepping ends the list.
  Result<std::set<std::string>> table_names();

  // Every row of the table as an object keyed by column name. A text cell above
  // kMaxLegacyCellBytes becomes null and adds a note to `notes`.
  Result<std::vector<LegacyRow>> read_table_rows(const std::string& table,
                                                 std::vector<std::string>* notes = nullptr);

  void close();
  sqlite3* handle() const { return db_; }

 private:
  Error last_error() const;
  sqlite3* db_ = nullptr;
};

}  // namespace tessarine::import
