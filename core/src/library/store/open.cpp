#include "tessarine/library/store/open.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <new>
#include <vector>

#include "tessarine/base/clock.hpp"
#include "tessarine/base/format.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/base/parallel.hpp"
#include "tessarine/base/unique_fd.hpp"
#include "tessarine/library/format/record_reader.hpp"
#include "tessarine/library/store/atomic_write.hpp"
#include "tessarine/library/store/file_read.hpp"
#include "tessarine/library/store/file_stamp.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine::store {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLog = "tessarine_core::library";
constexpr uint32_t kNewestSchema = 2;
// Item files read in one batch when a library is opened: enough for every reading thread to have
// many chunks, few enough that the batch's listings stay a few megabytes.
constexpr size_t kItemsPerBatch = 16384;

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// A folder entry that is itself a folder; a symbolic link is not followed.
bool is_folder_entry(DIR* dir, const dirent* e) {
  if (e->d_type == DT_DIR) return true;
  if (e->d_type != DT_UNKNOWN) return false;
  struct stat st {};
  if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return S_ISDIR(st.st_mode);
}

// The part of a file name after its last ".", when the name has one that is not its first
// character.
std::optional<std::string_view> extension_of(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

// A record too large for the memory at hand is that file's error, like any other fault of it.
template <typename T>
Result<T> parse_guarded(std::string_view bytes, Result<T> (*parse)(std::string_view)) {
  try {
    return parse(bytes);
  } catch (const std::bad_alloc&) {
    return Error("no memory to read the record");
  }
}

template <typename T>
Result<T> read_record(const fs::path& path, Result<T> (*parse)(std::string_view)) {
  auto bytes = read_whole_file(path);
  if (!bytes) return std::move(bytes).error().context(strfmt("reading {}", path));
  auto record = parse_guarded(*bytes, parse);
  if (!record) return std::move(record).error().context(strfmt("parsing {}", path));
  return record;
}

// One file of an items folder named by an id, and what reading it gave.
struct ItemEntry {
  std::string name;
  Id id;
  std::optional<Stamp> stamp;  // none: skipped without a word
  std::optional<Cow<Item>> item;
  std::optional<Error> error;  // unreadable
};

// An items folder as listed, before and after its files are read.
struct ItemsListing {
  Id board;
  fs::path dir;
  std::string rel_prefix;  // "boards/{board}/items/"
  std::vector<ItemEntry> entries;
  std::vector<fs::path> conflicts;
};

ItemsListing list_items(const fs::path& root, const Id& board) {
  ItemsListing l;
  l.board = board;
  l.dir = items_dir(root, board);
  l.rel_prefix = "boards/" + board.str() + "/items/";
  DirHandle dir(::opendir(l.dir.c_str()));
  if (!dir) return l;
  while (const dirent* e = ::readdir(dir.get())) {
    std::string_view name(e->d_name);
    if (name.empty() || name.front() == '.') continue;  // also "." and ".." and our temporaries
    auto ext = extension_of(name);
    if (!ext || *ext != "json") continue;
    auto id = Id::parse(name.substr(0, name.size() - 5));
    if (!id) {
      l.conflicts.push_back(l.dir / name);
      continue;
    }
    l.entries.push_back(ItemEntry{std::string(name), *id, {}, {}, {}});
  }
  return l;
}

// Reads one entry through the folder's descriptor: the snapshot's record when the stamp is
// unchanged, else the file (stamp and content from one open file).
void load_entry(int dir_fd, const ItemsListing& l, ItemEntry& e, const ItemRecordTable& records,
                std::string& rel, std::string& bytes) {
  const char* name = e.name.c_str();
  if (!records.empty()) {
    rel.assign(l.rel_prefix).append(e.name);
    if (auto hit = records.find(rel); hit != records.end()) {
      struct stat st {};
      if (::fstatat(dir_fd, name, &st, 0) != 0) return;
      e.stamp = stamp_from_stat(st);
      if (hit->second->stamp == *e.stamp) {
        e.item = hit->second->item;
        return;
      }
    }
  }
  // Non-blocking, so that a pipe put in the folder cannot hold the open forever.
  UniqueFd fd(::openat(dir_fd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  if (fd.get() < 0) {
    int err = errno;
    if (::fstatat(dir_fd, name, &st, 0) != 0) {
      e.stamp.reset();
      return;
    }
    e.stamp = stamp_from_stat(st);
    e.error = Error::from_errno(err).context(strfmt("reading {}", l.dir / e.name));
    return;
  }
  if (::fstat(fd.get(), &st) != 0) {
    e.stamp.reset();
    return;
  }
  e.stamp = stamp_from_stat(st);
  Status read = read_open_file(fd.get(), st, kMaxRecordFileBytes, bytes);
  if (!read) {
    e.error = std::move(read).error().context(strfmt("reading {}", l.dir / e.name));
    return;
  }
  auto parsed = parse_guarded(bytes, &format::parse_item);
  // A large file's buffer is not kept for the rest of the folder.
  if (bytes.capacity() > (size_t{1} << 20)) std::string().swap(bytes);
  if (!parsed) {
    e.error = std::move(parsed).error().context(strfmt("parsing {}", l.dir / e.name));
    return;
  }
  e.item.emplace(std::move(*parsed));
}

// Reads the entries of all listings, in parallel when there are many: item files are small and
// each costs a few system calls, so a handful of threads shortens a large open several times.
// Results stay in the entries; nothing is logged or inserted here.
void load_listings(std::vector<ItemsListing*>& listings, const ItemRecordTable& records) {
  constexpr size_t kChunk = 256;
  constexpr size_t kMaxThreads = 4;
  struct Unit {
    ItemsListing* listing;
    size_t begin, end;
  };
  std::vector<Unit> units;
  for (ItemsListing* l : listings) {
    for (size_t b = 0; b < l->entries.size(); b += kChunk)
      units.push_back(Unit{l, b, std::min(l->entries.size(), b + kChunk)});
  }
  std::atomic<size_t> next{0};
  auto work = [&](size_t) {
    std::string rel, bytes;
    for (size_t u; (u = next.fetch_add(1)) < units.size();) {
      const Unit& unit = units[u];
      UniqueFd dir(::open(unit.listing->dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      for (size_t i = unit.begin; i < unit.end; ++i) {
        load_entry(dir.get(), *unit.listing, unit.listing->entries[i], records, rel, bytes);
      }
    }
  };
  parallel_for(std::min({usable_cpus(), kMaxThreads, units.size()}), work);
}

// Puts what was read into the library in listing order, then adopts the conflict copies.
void apply_listing(Library& library, ItemsListing& l) {
  std::string rel;
  for (ItemEntry& e : l.entries) {
    if (!e.stamp) continue;
    if (e.error) {
      log::warn(kLog, "skipping unreadable item {}: {}", l.dir / e.name, e.error->message());
      continue;
    }
    Cow<Item>& item = *e.item;
    if (item->id != e.id || item->board != l.board) {
      Item& it = item.mut();
      it.id = e.id;
      it.board = l.board;
    }
    rel.assign(l.rel_prefix).append(e.name);
    library.stamps[rel] = *e.stamp;
    library.items.insert_or_assign(e.id, std::move(item));
  }
  for (const fs::path& path : l.conflicts) adopt_conflict_copy(library, l.board, path);
}

// A folder of "boards" named by an id, and its board file as read.
struct BoardSlot {
  Id id;
  fs::path path;
  Stamp stamp;
  std::optional<Cow<Board>> board;
  std::optional<Error> error;
  ItemsListing items;
};

}  // namespace

Result<Board> read_board_file(const fs::path& path) {
  return read_record(path, &format::parse_board);
}
Result<Item> read_item_file(const fs::path& path) { return read_record(path, &format::parse_item); }

void load_board_items(Library& library, const Id& board, const ItemRecordTable& records) {
  ItemsListing listing = list_items(library.root, board);
  std::vector<ItemsListing*> all{&listing};
  load_listings(all, records);
  apply_listing(library, listing);
}

namespace {

Result<Library> open_library(const fs::path& root, const Snapshot* snapshot) {
  {
    std::error_code ec;
    fs::create_directories(boards_dir(root), ec);
    if (ec) return Error::from_errno(ec.value()).context(strfmt("creating library at {}", root));
  }

  Library lib;
  const fs::path manifest_file = manifest_path(root);
  auto manifest_bytes = read_whole_file(manifest_file);
  if (!manifest_bytes && manifest_bytes.error().sys_errno() == ENOENT) {
    lib.manifest = LibraryManifest{kNewestSchema, Id::random(), now_ms()};
    if (Status w = write_manifest(manifest_file, lib.manifest); !w) return std::move(w).error();
  } else if (!manifest_bytes) {
    return std::move(manifest_bytes).error().context(strfmt("reading {}", manifest_file));
  } else {
    auto manifest = format::parse_manifest(*manifest_bytes);
    if (!manifest) return std::move(manifest).error().context(strfmt("parsing {}", manifest_file));
    lib.manifest = *manifest;
  }
  if (lib.manifest.schemaVersion > kNewestSchema) {
    return Error(strfmt(
        "This library was written by a newer version of Tessarine (format {}). Update the app to "
        "open it.",
        lib.manifest.schemaVersion));
  }

  BoardRecordTable board_records;
  ItemRecordTable item_records;
  if (snapshot && same_path(snapshot->root, root)) {
    board_records.reserve(snapshot->boards.size());
    for (const auto& r : snapshot->boards) board_records[r.path] = &r;
    item_records.reserve(snapshot->items.size());
    for (const auto& r : snapshot->items) item_records[r.path] = &r;
  }
  lib.root = root;

  // Boards in listing order; their items folders are listed below.
  std::vector<BoardSlot> slots;
  {
    const fs::path boards = boards_dir(root);
    DirHandle dir(::opendir(boards.c_str()));
    if (!dir) return Error::from_errno(errno);
    while (const dirent* e = ::readdir(dir.get())) {
      auto id = Id::parse(e->d_name);
      if (!id || !is_folder_entry(dir.get(), e)) continue;
      BoardSlot slot;
      slot.id = *id;
      slot.path = board_json_path(root, *id);
      auto stamp = file_stamp(slot.path);
      if (!stamp) continue;
      slot.stamp = *stamp;
      auto hit = board_records.find(board_rel_path(*id));
      if (hit != board_records.end() && hit->second->stamp == *stamp) {
        slot.board = hit->second->board;
      } else if (auto read = read_board_file(slot.path)) {
        read->id = *id;
        slot.board.emplace(std::move(*read));
      } else {
        slot.error = std::move(read).error();
      }
      slots.push_back(std::move(slot));
    }
  }

  // The snapshot's size is a good guess of the library's; without one the maps grow.
  lib.items.reserve(item_records.size());
  lib.stamps.reserve(item_records.size() + slots.size());
  // The items folders are listed, read and put in place a batch of boards at a time: what a
  // folder's listing holds per file is freed before the next batch, so that a large library's
  // open never holds it for every file at once.
  for (size_t next = 0; next < slots.size();) {
    std::vector<ItemsListing*> listings;
    size_t end = next;
    for (size_t entries = 0; end < slots.size() && entries < kItemsPerBatch; ++end) {
      BoardSlot& s = slots[end];
      if (!s.board) continue;
      s.items = list_items(root, s.id);
      entries += s.items.entries.size();
      listings.push_back(&s.items);
    }
    load_listings(listings, item_records);
    for (; next < end; ++next) {
      BoardSlot& s = slots[next];
      if (s.error) {
        log::warn(kLog, "skipping unreadable board {}: {}", s.path, s.error->message());
        continue;
      }
      lib.stamps[board_rel_path(s.id)] = s.stamp;
      lib.boards.insert_or_assign(s.id, std::move(*s.board));
      apply_listing(lib, s.items);
      s.items = {};
    }
  }
  return lib;
}

}  // namespace

}  // namespace tessarine::store

namespace tessarine {

// Declared with the model; opening a folder is the store's work.
Result<Library> Library::open(const std::filesystem::path& root, const Snapshot* snapshot) {
  return store::open_library(root, snapshot);
}

}  // namespace tessarine
