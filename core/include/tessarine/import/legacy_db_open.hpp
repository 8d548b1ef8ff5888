#pragma once
// Opening the earlier version's database without touching its folder.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "tessarine/base/error.hpp"
#include "tessarine/import/legacy_sqlite.hpp"

namespace tessarine::import {

// The private copy folder, removed with everything in it when the handle goes (after the
// connection that uses it was closed).
class CopyFolder {
 public:
  CopyFolder() = default;
  explicit CopyFolder(std::filesystem::path p) : path_(std::move(p)) {}
  CopyFolder(CopyFolder&& o) noexcept : path_(std::move(o.path_)) { o.path_.clear(); }
  CopyFolder& operator=(CopyFolder&& o) noexcept;
  ~CopyFolder() { remove(); }
  void remove();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct OpenedLegacyDb {
  CopyFolder copy;  // declared first so the connection closes before the folder goes
  LegacyConnection conn;
};

// True when a read-only connection in place could still write beside the database or miss
// committed data: a database in write-ahead-log mode, or a "-wal", "-shm" or "-journal" file.
bool needs_private_copy(const std::filesystem::path& db_path);

// What a private copy may take, for the database and for each of its log files: the data
// they hold, holes not counted (a real earlier database is a few hundred megabytes at most).
inline constexpr uint64_t kMaxLegacyCopyBytes = uint64_t{2} << 30;

// Opens the database read-only in place when that is safe and works; otherwise copies it (with
// its log files) into a fresh private folder under the system's temporary folder and opens
// the copy. Copies keep the holes of sparse files; a file holding more than
// kMaxLegacyCopyBytes, or more than the room left there, is not copied and the open fails.
Result<OpenedLegacyDb> open_legacy_database(const std::filesystem::path& db_path);

}  // namespace tessarine::import
