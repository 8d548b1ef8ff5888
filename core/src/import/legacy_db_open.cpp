/*
 * Gets a readable connection to an SQLite file, in place when that works and through a temporary
 * copy when it does not. A database with side files or a write-ahead header goes straight to the
 * copy; any other is opened read-only and probed, and a failure of either step leads to the copy
 * too. The copy takes the database and its side files under matching names into a new folder,
 * where SQLite may write freely while the source stays as it is. The connection is returned
 * together with the CopyFolder that owns that folder, empty for an in-place open.
 */
#include "tessarine/import/legacy_db_open.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "tessarine/base/format.hpp"
#include "tessarine/base/id.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/base/unique_fd.hpp"
#include "tessarine/import/source_files.hpp"

namespace tessarine::import {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogTarget = "tessarine_core::import::electron";

// SQLite finds these by name beside the database: the write-ahead log, its shared-memory index and
// the rollback journal.
const char* const kSideFiles[] = {"-wal", "-shm", "-journal"};
// Room left free beside a copy, for the import and everything else on that file system.
constexpr uint64_t kCopyMargin = uint64_t{64} << 20;

// Adds to the whole file name and keeps the extension: "a.db" with "-wal" gives "a.db-wal".
fs::path with_suffix(const fs::path& p, const char* suffix) {
  fs::path out = p;
  out += suffix;
  return out;
}

// Copies the data of a regular file and leaves its holes holes, so a sparse file of any size
// costs only what it holds; refused when it holds more than the cap or more than the free room
// of the target's file system (with a margin for everything else).
Status copy_sparse(const fs::path& from, const fs::path& to) {
  UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (in.get() < 0) return Error::from_errno(errno);
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) return Error::from_errno(errno);
  if (!S_ISREG(st.st_mode)) return Error("not a regular file");
  // st_blocks counts units of 512 bytes whatever the block size. The smaller value wins: a
  // 100-byte file in a 4096-byte block counts as 100, a 10 GiB file with only 8 units allocated as
  // 4096.
  const uint64_t held = std::min<uint64_t>(static_cast<uint64_t>(st.st_blocks) * 512,
                                           static_cast<uint64_t>(st.st_size));
  if (held > kMaxLegacyCopyBytes) {
    return Error(strfmt("it holds more than {} MiB", kMaxLegacyCopyBytes >> 20));
  }
  struct statvfs room {};
  if (::statvfs(to.parent_path().c_str(), &room) == 0) {
    const uint64_t free_bytes = static_cast<uint64_t>(room.f_bavail) * room.f_frsize;
    if (held + kCopyMargin > free_bytes) {
      return Error(strfmt("not enough room in {} for a copy", to.parent_path()));
    }
  }
  // O_EXCL refuses anything already at the target, a symbolic link included, and mode 0600 keeps
  // the copy to its owner.
  UniqueFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (out.get() < 0) return Error::from_errno(errno);
  const off_t size = st.st_size;
  std::vector<char> buf(1 << 20);
  off_t at = 0;
  while (at < size) {
    off_t data = ::lseek(in.get(), at, SEEK_DATA);
    if (data < 0) {
      if (errno == ENXIO) break;  // only a hole is left
      data = at;                  // no hole support: everything is data
    }
    off_t hole = ::lseek(in.get(), data, SEEK_HOLE);
    // Without an answer the rest counts as data. The cap at size leaves out whatever is appended
    // after the fstat above.
    if (hole < 0 || hole > size) hole = size;
    for (off_t pos = data; pos < hole;) {
      const size_t want =
          static_cast<size_t>(std::min<off_t>(hole - pos, static_cast<off_t>(buf.size())));
      ssize_t n = ::pread(in.get(), buf.data(), want, pos);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Error::from_errno(errno);
      if (n == 0) {
        hole = pos;  // shrunk while copied
        break;
      }
      // pwrite may take only part of the buffer, so the rest is offered again at its matching
      // offset.
      for (ssize_t done = 0; done < n;) {
        ssize_t w =
            ::pwrite(out.get(), buf.data() + done, static_cast<size_t>(n - done), pos + done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return Error::from_errno(errno);
        done += w;
      }
      pos += n;
    }
    at = hole;
  }
  // A hole at the end is never written, so the length has to be set here for the copy to match.
  if (::ftruncate(out.get(), size) != 0) return Error::from_errno(errno);
  return {};
}

}  // namespace

// Deletes the folder held so far, then takes over the other's path and empties it, so that one
// object alone owns a folder. Without the self check, an assignment to itself would delete its own
// folder.
CopyFolder& CopyFolder::operator=(CopyFolder&& o) noexcept {
  if (this != &o) {
    remove();
    path_ = std::move(o.path_);
    o.path_.clear();
  }
  return *this;
}

// An empty path means nothing is owned. The path is cleared even if the deletion fails, so a
// second call does nothing.
void CopyFolder::remove() {
  if (path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
  path_.clear();
}

// symlink_status does not follow links, so even a dangling link with a side file's name counts. A
// file that cannot be read or is shorter than 20 bytes gives false, which leaves the in-place open
// to report what is wrong.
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
      // SQLite reads the file lazily, so a successful open proves little; the probe has to pass as
      // well.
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
  // A failure here is not looked at, because mkdir below then fails and reports it.
  fs::create_directories(tmp, ec);
  fs::path dir = tmp / ("tessarine-import-" + Id::random().str());
  if (::mkdir(dir.c_str(), 0700) != 0) return Error::from_errno(errno);
  // The folder gets its owner before anything is copied into it, so the early returns below do not
  // leave it without one.
  OpenedLegacyDb opened{CopyFolder(dir), LegacyConnection()};

  fs::path name = db_path.filename();
  if (name.empty()) return Error("bad database path");
  fs::path copy = dir / name;
  if (auto s = copy_sparse(db_path, copy); !s)
    return std::move(s).error().context(strfmt("copying {}", db_path));
  for (const char* suffix : kSideFiles) {
    fs::path side = with_suffix(db_path, suffix);
    if (!regular_file_at(side)) continue;
    if (auto s = copy_sparse(side, with_suffix(copy, suffix)); !s)
      return std::move(s).error().context(strfmt("copying {}", side));
  }
  // Write access lets SQLite replay a log or roll back a journal, which it does in the copy and
  // not in the source.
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
