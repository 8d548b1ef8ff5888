/*
 * Opens a library folder: makes sure the boards folder exists, reads the manifest or writes a
 * first one, then loads each board and its items. Given a snapshot of the same root, it reuses a
 * record whose file stamp still matches and parses the file otherwise. A board or item that cannot
 * be read is logged and skipped, while trouble with the manifest or the boards folder fails the
 * whole open. Folder and file names decide the ids, over what the records say.
 */
#include "tessarine/library/open.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>
#include <vector>

#include "tessarine/base/clock.hpp"
#include "tessarine/base/format.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/library/atomic_write.hpp"
#include "tessarine/library/file_stamp.hpp"
#include "tessarine/library/files.hpp"
#include "tessarine/library/paths.hpp"
#include "tessarine/library/record_reader.hpp"

namespace tessarine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLog = "tessarine_core::library";
constexpr uint32_t kNewestSchema = 2;

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// A folder entry that is itself a folder; a symbolic link is not followed.
bool is_folder_entry(DIR* dir, const dirent* e) {
  if (e->d_type == DT_DIR) return true;
  // Some file systems report no entry type; only then is the extra stat call made. A symbolic link
  // has a type of its own and ends here.
  if (e->d_type != DT_UNKNOWN) return false;
  struct stat st {};
  if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return S_ISDIR(st.st_mode);
}

// Reads the whole of an open file into `out`.
Status read_fd(int fd, size_t size_hint, std::string& out) {
  // The spare byte lets the end of the file be seen without growing: with a hint of 100, one read
  // fills 100 bytes and the next asks for 1 and gets 0. It also keeps the buffer from being empty
  // when the hint is 0, which doubling could not enlarge.
  out.resize(size_hint + 1);
  size_t len = 0;
  for (;;) {
    if (len == out.size()) out.resize(out.size() * 2);
    ssize_t n = ::read(fd, out.data() + len, out.size() - len);
    if (n < 0) {
      // A signal interrupted the read before it took any data, so it is tried again.
      if (errno == EINTR) continue;
      return Error::from_errno(errno);
    }
    if (n == 0) break;
    len += static_cast<size_t>(n);
  }
  out.resize(len);
  return {};
}

// An item file's stamp and content, read through one open file. A file without a stamp (gone,
// or a link to nothing) is skipped without a word, as the loader wants.
struct StampedRead {
  std::optional<Stamp> stamp;
  Status read;
};

StampedRead read_stamped(const fs::path& path, std::string& bytes) {
  // Non-blocking, so that a pipe put in the folder cannot hold the open forever.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // Saved first, because the calls made by file_stamp may overwrite errno.
    int err = errno;
    StampedRead r{file_stamp(path), {}};
    // A file that has a stamp but does not open is a real error; one without a stamp is left for
    // the caller to skip.
    if (r.stamp) r.read = Error::from_errno(err).context(strfmt("reading {}", path));
    return r;
  }
  StampedRead r;
  struct stat st {};
  // The stamp comes from the open file, so it belongs to the file whose bytes are read even if the
  // path is replaced meanwhile. It is taken before reading, so that a write during the read can
  // show as a changed stamp next time.
  if (::fstat(fd, &st) == 0) {
    r.stamp = stamp_from_stat(st);
    Status s = read_fd(fd, S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0, bytes);
    if (!s) r.read = std::move(s).error().context(strfmt("reading {}", path));
  }
  ::close(fd);
  return r;
}

// The part of a file name after its last ".", when the name has one that is not its first
// character.
std::optional<std::string_view> extension_of(std::string_view name) {
  // "a.json" gives "json", ".json" gives nothing, and "a." gives an empty extension.
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

template <typename T>
Result<T> read_record(const fs::path& path, Result<T> (*parse)(std::string_view)) {
  auto bytes = read_whole_file(path);
  if (!bytes) return std::move(bytes).error().context(strfmt("reading {}", path));
  auto record = parse(*bytes);
  if (!record) return std::move(record).error().context(strfmt("parsing {}", path));
  return record;
}

}  // namespace

Result<Board> read_board_file(const fs::path& path) { return read_record(path, &parse_board); }
Result<Item> read_item_file(const fs::path& path) { return read_record(path, &parse_item); }

void load_board_items(Library& library, const Id& board, const ItemRecordTable& records) {
  const fs::path dir_path = items_dir(library.root, board);
  DirHandle dir(::opendir(dir_path.c_str()));
  // A board whose items folder cannot be opened is loaded without items.
  if (!dir) return;

  const std::string rel_prefix = "boards/" + board.str() + "/items/";
  std::vector<fs::path> conflicts;
  std::string bytes;
  std::string rel;
  while (const dirent* e = ::readdir(dir.get())) {
    std::string_view name(e->d_name);
    if (name.empty() || name.front() == '.') continue;  // also "." and ".." and our temporaries
    auto ext = extension_of(name);
    if (!ext || *ext != "json") continue;
    fs::path path = dir_path / name;
    auto id = Id::parse(name.substr(0, name.size() - 5));
    if (!id) {
      // Names that are not ids are only collected here. They are adopted after the folder is
      // closed, when the items with proper names are already in the library.
      conflicts.push_back(std::move(path));
      continue;
    }
    rel.assign(rel_prefix).append(name);

    std::optional<Cow<Item>> item;
    std::optional<Stamp> stamp;
    if (!records.empty()) {
      // A matching stamp saves reading and parsing. If the stamp differs, `item` stays empty and
      // the full read below takes a fresh stamp along with the content.
      if (auto hit = records.find(rel); hit != records.end()) {
        stamp = file_stamp(path);
        if (!stamp) continue;
        if (hit->second->stamp == *stamp) item = hit->second->item;
      }
    }
    if (!item) {
      StampedRead r = read_stamped(path, bytes);
      if (!r.stamp) continue;
      stamp = r.stamp;
      // A read error is carried over as the parse result, so one warning serves both failures. The
      // "parsing" context is added only when the read succeeded, as a read error already names its
      // path.
      Result<Item> parsed = r.read.ok() ? parse_item(bytes) : Result<Item>(r.read.error());
      if (!parsed && r.read.ok())
        parsed = std::move(parsed).error().context(strfmt("parsing {}", path));
      if (!parsed) {
        log::warn(kLog, "skipping unreadable item {}: {}", path, parsed.error().message());
        continue;
      }
      item.emplace(std::move(*parsed));
    }
    // The path wins over the record. mut() is called only on a mismatch, so a record that agrees
    // with its path is not touched.
    if ((*item)->id != *id || (*item)->board != board) {
      Item& it = item->mut();
      it.id = *id;
      it.board = board;
    }
    library.stamps[rel] = *stamp;
    library.items.insert_or_assign(*id, std::move(*item));
  }
  dir.reset();
  for (const fs::path& path : conflicts) adopt_conflict_copy(library, board, path);
}

Result<Library> Library::open(const fs::path& root, const Snapshot* snapshot) {
  {
    std::error_code ec;
    fs::create_directories(boards_dir(root), ec);
    if (ec) return Error::from_errno(ec.value()).context(strfmt("creating library at {}", root));
  }

  Library lib;
  const fs::path manifest_file = manifest_path(root);
  auto manifest_bytes = read_whole_file(manifest_file);
  // Only a missing manifest starts a new library. Any other read failure is returned, because
  // writing a fresh manifest then could replace an existing one.
  if (!manifest_bytes && manifest_bytes.error().sys_errno() == ENOENT) {
    lib.manifest = LibraryManifest{kNewestSchema, Id::random(), now_ms()};
    if (Status w = write_manifest(manifest_file, lib.manifest); !w) return std::move(w).error();
  } else if (!manifest_bytes) {
    return std::move(manifest_bytes).error().context(strfmt("reading {}", manifest_file));
  } else {
    auto manifest = parse_manifest(*manifest_bytes);
    if (!manifest) return std::move(manifest).error().context(strfmt("parsing {}", manifest_file));
    lib.manifest = *manifest;
  }
  // Checked before any board is loaded, so a newer format is never read as if it were this one.
  if (lib.manifest.schemaVersion > kNewestSchema) {
    return Error(strfmt(
        "This library was written by a newer version of Tessarine (format {}). Update the app to "
        "open it.",
        lib.manifest.schemaVersion));
  }

  BoardRecordTable board_records;
  ItemRecordTable item_records;
  // The tables point into the snapshot, which must outlive this call. Record paths are relative to
  // the root, so a snapshot of another root cannot be used.
  if (snapshot && same_path(snapshot->root, root)) {
    board_records.reserve(snapshot->boards.size());
    for (const auto& r : snapshot->boards) board_records[r.path] = &r;
    item_records.reserve(snapshot->items.size());
    for (const auto& r : snapshot->items) item_records[r.path] = &r;
  }

  lib.root = root;
  const fs::path boards = boards_dir(root);
  DirHandle dir(::opendir(boards.c_str()));
  if (!dir) return Error::from_errno(errno);
  while (const dirent* e = ::readdir(dir.get())) {
    auto id = Id::parse(e->d_name);
    if (!id || !is_folder_entry(dir.get(), e)) continue;
    std::string rel = board_rel_path(*id);
    fs::path path = board_json_path(root, *id);
    auto stamp = file_stamp(path);
    // A folder without a stamped board file is not taken as a board, and its items are not looked
    // at.
    if (!stamp) continue;

    std::optional<Cow<Board>> board;
    if (auto hit = board_records.find(rel);
        hit != board_records.end() && hit->second->stamp == *stamp) {
      board = hit->second->board;
    } else {
      auto read = read_board_file(path);
      if (!read) {
        log::warn(kLog, "skipping unreadable board {}: {}", path, read.error().message());
        continue;
      }
      read->id = *id;
      board.emplace(std::move(*read));
    }
    lib.stamps[std::move(rel)] = *stamp;
    lib.boards.insert_or_assign(*id, std::move(*board));
    // Reached only for an accepted board; the items of a board that was skipped above are not
    // loaded.
    load_board_items(lib, *id, item_records);
  }
  return lib;
}

}  // namespace tessarine
