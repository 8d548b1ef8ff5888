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

// What one import may read from the database in all: text bytes plus kLegacyCellCost a cell
// (what a cell costs in memory once read, beyond its text). Far above a real earlier library
// (a hundred thousand notes of a few kilobytes), far below what would exhaust the machine.
inline constexpr size_t kMaxLegacyReadBytes = size_t{512} << 20;
inline constexpr size_t kLegacyCellCost = 96;

struct LegacyReadBudget {
  size_t left = kMaxLegacyReadBytes;
};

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

  // Every row of the table as an object keyed by column name, with the columns the import
  // reads (those of the earlier version; any others are not read at all). A text cell above
  // kMaxLegacyCellBytes becomes null and adds a note to `notes`. What is read is taken from
  // `budget`; a table that would read past it is an error.
  Result<std::vector<LegacyRow>> read_table_rows(const std::string& table, LegacyReadBudget& budget,
                                                 std::vector<std::string>* notes = nullptr);

  void close();
  sqlite3* handle() const { return db_; }

 private:
  Error last_error() const;
  sqlite3* db_ = nullptr;
};

}  // namespace tessarine::import
