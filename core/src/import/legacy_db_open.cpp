#include "tessarine/import/legacy_db_open.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "tessarine/base/format.hpp"
#include "tessarine/base/id.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/import/source_files.hpp"

namespace tessarine::import {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogTarget = "tessarine_core::import::electron";

const char* const kSideFiles[] = {"-wal", "-shm", "-journal"};

fs::path with_suffix(const fs::path& p, const char* suffix) {
  fs::path out = p;
  out += suffix;
  return out;
}

Status copy_plain(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::none, ec);
  if (ec) return Error::from_errno(ec.value());
  return {};
}

}  // namespace

CopyFolder& CopyFolder::operator=(CopyFolder&& o) noexcept {
  if (this != &o) {
    remove();
    path_ = std::move(o.path_);
    o.path_.clear();
  }
  return *this;
}

void CopyFolder::remove() {
  if (path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
  path_.clear();
}

bool needs_private_copy(const fs::path& db_path) {
  for (const char* suffix : kSideFiles) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(with_suffix(db_path, suffix), ec))) return true;
  }
  // Header bytes 18 and 19 are the write and read format versions; 2 means write-ahead log.
  auto head = read_file_head(db_path, 20);
  return head && head->size() == 20 && ((*head)[18] == 2 || (*head)[19] == 2);
}

Result<OpenedLegacyDb> open_legacy_database(const fs::path& db_path) {
  std::string first_error;
  if (needs_private_copy(db_path)) {
    first_error = "the database keeps a log beside it";
  } else {
    auto conn = LegacyConnection::open(db_path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    if (conn) {
      auto probe = conn->probe();
      if (probe) return OpenedLegacyDb{CopyFolder(), std::move(conn).value()};
      first_error = probe.error().message();
    } else {
      first_error = conn.error().message();
    }
  }
  log::info(kLogTarget, "opening {} read-only failed ({}); using a copy", db_path, first_error);

  // An unpredictable name, made with mkdir (which fails on anything already there).
  fs::path tmp = fs::temp_directory_path();
  std::error_code ec;
  fs::create_directories(tmp, ec);
  fs::path dir = tmp / ("tessarine-import-" + Id::random().str());
  if (::mkdir(dir.c_str(), 0700) != 0) return Error::from_errno(errno);
  OpenedLegacyDb opened{CopyFolder(dir), LegacyConnection()};

  fs::path name = db_path.filename();
  if (name.empty()) return Error("bad database path");
  fs::path copy = dir / name;
  if (auto s = copy_plain(db_path, copy); !s)
    return std::move(s).error().context(strfmt("copying {}", db_path));
  for (const char* suffix : kSideFiles) {
    fs::path side = with_suffix(db_path, suffix);
    if (!regular_file_at(side)) continue;
    if (auto s = copy_plain(side, with_suffix(copy, suffix)); !s) return std::move(s).error();
  }
  auto conn = LegacyConnection::open(
      copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
  if (!conn) {
    return std::move(conn).error().context(
        strfmt("opening a copy of {} (first error: {})", db_path, first_error));
  }
  if (auto probe = conn->probe(); !probe) return std::move(probe).error();
  opened.conn = std::move(conn).value();
  return opened;
}

}  // namespace tessarine::import
