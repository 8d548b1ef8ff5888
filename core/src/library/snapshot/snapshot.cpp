#include "tessarine/library/snapshot/snapshot.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

#include "snapshot_internal.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/base/parallel.hpp"
#include "tessarine/base/unique_fd.hpp"
#include "tessarine/library/format/json_reader.hpp"
#include "tessarine/library/format/json_writer.hpp"
#include "tessarine/library/format/record_json.hpp"
#include "tessarine/library/format/record_reader.hpp"
#include "tessarine/library/store/atomic_write.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine::snapshot {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSnapshotFile = "library-snapshot.json";
constexpr const char* kLog = "Tessarine::store";
// Some 4,000 bytes a record at worst, for millions of records: a larger file is no snapshot of
// ours and is not read.
constexpr uint64_t kMaxSnapshotBytes = uint64_t{8} << 30;
// A file is read on several threads from parts of at least this size.
constexpr size_t kReadPart = size_t{16} << 20;

// ---- writing --------------------------------------------------------------------------------

void write_stamp(format::JsonWriter& w, const Stamp& stamp) {
  w.begin_object().key("len").u64(stamp.len).key("mtime_ns").u128(stamp.mtime_ns).end_object();
}

// `text` is the written form of `id` (hyphenated lower case).
bool is_written_id(std::string_view text, const Id& id) {
  static const char kHex[] = "0123456789abcdef";
  if (text.size() != 36) return false;
  size_t at = 0;
  for (size_t b = 0; b < 16; ++b) {
    if (b == 4 || b == 6 || b == 8 || b == 10) {
      if (text[at++] != '-') return false;
    }
    if (text[at++] != kHex[id.bytes[b] >> 4] || text[at++] != kHex[id.bytes[b] & 15]) return false;
  }
  return true;
}

// "boards/{id}/board.json" and "boards/{board}/items/{id}.json", without building them.
bool is_board_rel_path(std::string_view p, const Id& id) {
  return p.size() == 7 + 36 + 11 && p.substr(0, 7) == "boards/" &&
         is_written_id(p.substr(7, 36), id) && p.substr(43) == "/board.json";
}
bool is_item_rel_path(std::string_view p, const Id& board, const Id& id) {
  return p.size() == 7 + 36 + 7 + 36 + 5 && p.substr(0, 7) == "boards/" &&
         is_written_id(p.substr(7, 36), board) && p.substr(43, 7) == "/items/" &&
         is_written_id(p.substr(50, 36), id) && p.substr(86) == ".json";
}

// The file's bytes, read into memory of their own. A mapping would save the copy, but another
// program that truncates the file while it is read (a cache cleaner, a sync tool) would turn
// the next touch of a mapped page into SIGBUS; a read only ever sees the file end early. The
// buffer is left uninitialised: the read fills it, and zeroing it first would touch every page
// twice.
class FileText {
 public:
  static std::optional<FileText> open(const fs::path& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return std::nullopt;
    const auto size = static_cast<uint64_t>(st.st_size);
    if (size > kMaxSnapshotBytes) return std::nullopt;
    FileText out;
    try {
      out.bytes_.reset(new char[size]);
    } catch (const std::bad_alloc&) {
      return std::nullopt;
    }
    // In parts on several threads: copying the pages and faulting in the buffer's are most
    // of the time a large snapshot takes to read.
    const size_t parts = std::clamp<size_t>(size / kReadPart, 1, 8);
    std::vector<size_t> got(parts, 0);
    std::vector<char> failed(parts, 0);
    parallel_for(parts, [&](size_t part) {
      const size_t from = size * part / parts;
      const size_t to = size * (part + 1) / parts;
      size_t& len = got[part];
      while (from + len < to) {
        ssize_t n = ::pread(fd.get(), out.bytes_.get() + from + len, to - from - len,
                            static_cast<off_t>(from + len));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed[part] = 1;
        if (n <= 0) break;
        len += static_cast<size_t>(n);
      }
    });
    // A file that shrank meanwhile is read up to its first missing byte, as one read would.
    size_t len = 0;
    for (size_t part = 0; part < parts; ++part) {
      if (failed[part]) return std::nullopt;
      len += got[part];
      if (size * part / parts + got[part] < size * (part + 1) / parts) break;
    }
    out.size_ = len;
    return out;
  }

  std::string_view text() const { return {bytes_.get(), size_}; }

 private:
  FileText() = default;
  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
};

}  // namespace

Snapshot build_snapshot(const Library& library) {
  Snapshot snap;
  snap.root = library.root;
  snap.boards.reserve(library.boards.size());
  snap.items.reserve(library.items.size());
  // Board and item files always lie below the root, so their paths relative to it are the
  // ones their ids give.
  for (const auto& [id, board] : library.boards) {
    std::string path = store::board_rel_path(board->id);
    auto stamp = library.stamps.find(path);
    if (stamp != library.stamps.end())
      snap.boards.push_back({std::move(path), stamp->second, board});
  }
  for (const auto& [id, item] : library.items) {
    std::string path = store::item_rel_path(item->board, item->id);
    auto stamp = library.stamps.find(path);
    if (stamp != library.stamps.end()) snap.items.push_back({std::move(path), stamp->second, item});
  }
  return snap;
}

namespace {

constexpr size_t kRecordsPerThread = 4096;
// The text is made and handed on in parts of this many records, so that little of it is held at
// once (about half a megabyte a part).
constexpr size_t kRecordsPerPart = 1024;

// Records [from, to) as they follow the one before `from` in their list: joined by commas, with
// a comma before them unless `from` is the first.
template <typename Record, typename WriteObject>
std::string records_text(const std::vector<Record>& records, size_t from, size_t to,
                         WriteObject write_object) {
  format::JsonWriter w(format::JsonWriter::Style::Compact);
  w.reserve((to - from) * 512);
  w.begin_array();
  for (size_t r = from; r < to; ++r) {
    w.begin_array().string(records[r].path);
    write_stamp(w, records[r].stamp);
    write_object(w, records[r]);
    w.end_array();
  }
  w.end_array();
  // The brackets come off in place, the opening one turned into the joining comma.
  std::string text = w.take();
  text.pop_back();
  if (from > 0)
    text[0] = ',';
  else
    text.erase(0, 1);
  return text;
}

// The records of a list, made a round of parts at a time on up to eight threads and handed on in
// order as each round ends.
template <typename Record, typename WriteObject>
Status put_records(const store::PieceSink& put, const std::vector<Record>& records,
                   WriteObject write_object) {
  const size_t threads = std::clamp<size_t>(usable_cpus(), 1, 8);
  std::vector<std::string> parts(threads);
  for (size_t round = 0; round < records.size(); round += threads * kRecordsPerPart) {
    const size_t count =
        std::min(threads, (records.size() - round + kRecordsPerPart - 1) / kRecordsPerPart);
    parallel_for(count, [&](size_t part) {
      const size_t from = round + part * kRecordsPerPart;
      parts[part] = records_text(records, from, std::min(records.size(), from + kRecordsPerPart),
                                 write_object);
    });
    for (size_t part = 0; part < count; ++part) {
      if (Status sent = put(parts[part]); !sent) return sent;
    }
  }
  return {};
}

Status check_encodable(const Snapshot& snapshot) {
  const std::string& root = snapshot.root.native();
  if (!text::is_valid_utf8(root))
    return Error(strfmt("path {} is not valid UTF-8", text::lossy_utf8(root)));
  return {};
}

}  // namespace

Status put_snapshot_json(const Snapshot& snapshot, const store::PieceSink& put) {
  if (Status encodable = check_encodable(snapshot); !encodable) return encodable;
  std::string head = "{\"root\":";
  format::append_json_string(head, snapshot.root.native());
  head += ",\"boards\":[";
  if (Status sent = put(head); !sent) return sent;
  Status sent =
      put_records(put, snapshot.boards, [](format::JsonWriter& w, const SnapshotBoard& r) {
        format::write_board_object(w, *r.board);
      });
  if (sent) sent = put("],\"items\":[");
  if (sent)
    sent = put_records(put, snapshot.items, [](format::JsonWriter& w, const SnapshotItem& r) {
      format::write_item_object(w, *r.item);
    });
  if (sent) sent = put("]}");
  return sent;
}

Result<std::string> snapshot_json(const Snapshot& snapshot) {
  std::string out;
  Status made = put_snapshot_json(snapshot, [&out](std::string_view piece) {
    out += piece;
    return Status{};
  });
  if (!made) return std::move(made).error();
  return out;
}

void write_snapshot(const Library& library, const fs::path& cache_dir) {
  const Snapshot snapshot = build_snapshot(library);
  if (Status encodable = check_encodable(snapshot); !encodable) {
    log::warn(kLog, "encoding snapshot: {}", encodable.error().message());
    return;
  }
  auto written = store::write_atomic_pieces(
      cache_dir / kSnapshotFile,
      [&snapshot](const store::PieceSink& put) { return put_snapshot_json(snapshot, put); });
  if (!written) log::warn(kLog, "saving snapshot: {}", written.error().message());
}

std::optional<Snapshot> load_snapshot(const fs::path& cache_dir, Leftovers* leftovers) {
  auto file = FileText::open(cache_dir / kSnapshotFile);
  if (!file) return std::nullopt;
  // The snapshot only saves time: one that cannot be held is no snapshot.
  try {
    auto snapshot = parse_snapshot(file->text());
    if (!snapshot) return std::nullopt;
    if (leftovers) leftovers->keep(std::move(*file));
    return std::move(*snapshot);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

PreparedSnapshot prepare_snapshot(Snapshot snapshot, Leftovers* leftovers) {
  PreparedSnapshot prepared;
  Library& library = prepared.library;
  library.root = std::move(snapshot.root);
  const size_t threads = std::clamp<size_t>(usable_cpus(), 1, 8);
  // A record is taken only when its path is the one the program writes for it: a record that
  // names one file and holds another record is never believed.
  std::vector<char> board_taken(snapshot.boards.size());
  for (size_t r = 0; r < snapshot.boards.size(); ++r) {
    const SnapshotBoard& record = snapshot.boards[r];
    board_taken[r] = is_board_rel_path(record.path, record.board->id);
  }
  // What the lists below need of each item is noted while its record is at hand here, so that
  // the one pass that fills them in order reads no record.
  std::vector<std::optional<Id>> item_board(snapshot.items.size());
  std::vector<Id> item_id(snapshot.items.size());
  std::vector<char> item_moved(snapshot.items.size());
  const size_t items = snapshot.items.size();
  const size_t parts = std::clamp<size_t>(items / kRecordsPerThread, 1, threads);
  parallel_for(parts, [&](size_t part) {
    for (size_t r = items * part / parts; r < items * (part + 1) / parts; ++r) {
      const SnapshotItem& record = snapshot.items[r];
      auto board = board_of_item_rel_path(record.path);
      if (!board || !is_item_rel_path(record.path, *board, record.item->id)) continue;
      item_board[r] = board;
      item_id[r] = record.item->id;
      item_moved[r] = record.item->board != *board;
    }
  });
  // The maps are filled in one go each, their shards on several threads. The stamps go in by
  // the ids the paths were just checked to name: the paths themselves are not needed again.
  std::vector<BoardMap::value_type> boards;
  std::vector<ItemMap::value_type> records;
  std::vector<StampMap::FileStamp> stamps;
  boards.reserve(snapshot.boards.size());
  records.reserve(items);
  stamps.reserve(snapshot.boards.size() + items);
  for (size_t r = 0; r < snapshot.boards.size(); ++r) {
    if (!board_taken[r]) continue;
    SnapshotBoard& record = snapshot.boards[r];
    const Id id = record.board->id;
    stamps.push_back({id, std::nullopt, record.stamp});
    boards.emplace_back(id, std::move(record.board));
  }
  for (size_t r = 0; r < items; ++r) {
    if (!item_board[r]) continue;
    SnapshotItem& record = snapshot.items[r];
    if (item_moved[r]) record.item.mut().board = *item_board[r];
    stamps.push_back({*item_board[r], item_id[r], record.stamp});
    records.emplace_back(item_id[r], std::move(record.item));
  }
  library.boards.insert_or_assign_all(std::move(boards), threads);
  library.items.insert_or_assign_all(std::move(records), threads);
  library.stamps.insert_or_assign_files(stamps, threads);
  if (leftovers) leftovers->keep(std::move(snapshot));
  return prepared;
}

std::optional<Library> library_from_snapshot(PreparedSnapshot prepared, const fs::path& folder) {
  Library& library = prepared.library;
  if (!store::same_path(library.root, folder)) return std::nullopt;
  auto manifest_text = store::read_whole_file(store::manifest_path(library.root));
  if (!manifest_text) return std::nullopt;
  auto manifest = format::parse_manifest(*manifest_text);
  if (!manifest || manifest->schemaVersion > 2) return std::nullopt;
  library.manifest = *manifest;
  return std::move(library);
}

std::optional<Library> library_from_snapshot(Snapshot snapshot, const fs::path& folder) {
  // The records are put in place only for a snapshot of this folder.
  if (!store::same_path(snapshot.root, folder)) return std::nullopt;
  return library_from_snapshot(prepare_snapshot(std::move(snapshot)), folder);
}

}  // namespace tessarine::snapshot
