/*
 * Saves a library's boards and items, each with its path and file stamp, as one compact JSON file
 * in a cache folder, and turns that file back into a library. Writing goes from library to
 * snapshot to text to an atomic write, and failures are only logged. Reading feeds parser events
 * through a state machine that hands board and item objects to a nested record reader and fills a
 * snapshot. Turning a snapshot into a library is a separate last step, which rereads the manifest
 * from disk and drops records whose path does not fit their id.
 */
#include "tessarine/library/snapshot.hpp"

#include <cmath>
#include <memory>

#include "tessarine/base/log.hpp"
#include "tessarine/library/atomic_write.hpp"
#include "tessarine/library/files.hpp"
#include "tessarine/library/json_reader.hpp"
#include "tessarine/library/json_writer.hpp"
#include "tessarine/library/paths.hpp"
#include "tessarine/library/record_json.hpp"
#include "tessarine/library/record_reader.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSnapshotFile = "library-snapshot.json";
constexpr const char* kLog = "Tessarine::store";

// ---- writing --------------------------------------------------------------------------------

void write_stamp(JsonWriter& w, const Stamp& stamp) {
  w.begin_object().key("len").u64(stamp.len).key("mtime_ns").u128(stamp.mtime_ns).end_object();
}

// The board of an item record: the second component of its path, when that is an id.
std::optional<Id> board_of_item_path(std::string_view path) {
  // For "a/b/c" the slashes are at 1 and 3, so the part is "b". For "a/b" there is no second slash
  // and the rest of the path is taken. Without any slash there is no board.
  size_t first = path.find('/');
  if (first == std::string_view::npos) return std::nullopt;
  size_t second = path.find('/', first + 1);
  size_t len = second == std::string_view::npos ? std::string_view::npos : second - first - 1;
  return Id::parse(path.substr(first + 1, len));
}

// ---- reading --------------------------------------------------------------------------------

// Reads {"root", "boards", "items"} (or the array of the three) strictly: any fault anywhere
// makes the whole file unusable. Board and item objects go to the record reader.
class SnapshotEvents final : public JsonEvents {
 public:
  // Filled as records complete, so after a fault it may hold part of the file; parse_snapshot
  // hands it out only when the parse succeeds.
  Snapshot snapshot;

  bool on_null() override {
    return value([](JsonEvents& r) { return r.on_null(); },
                 [&] { return fault("invalid type: null"); });
  }
  bool on_bool(bool b) override {
    return value([b](JsonEvents& r) { return r.on_bool(b); },
                 [&] { return fault("invalid type: boolean"); });
  }
  bool on_int(int64_t v) override {
    return value([v](JsonEvents& r) { return r.on_int(v); },
                 [&] { return fault("invalid type: negative integer"); });
  }
  bool on_uint(uint64_t v) override {
    return value([v](JsonEvents& r) { return r.on_uint(v); },
                 [&] {
                   // A stamp's two numbers are the only integers accepted outside a record or a
                   // skipped value.
                   if (state_ != State::StampValue) return fault("invalid type: integer");
                   return stamp_number(v);
                 });
  }
  bool on_float(double v) override {
    return value([v](JsonEvents& r) { return r.on_float(v); },
                 [&] {
                   // Modification times past 64 bits can only come as floats: whole ones are taken.
                   if (state_ == State::StampValue && stamp_field_ == kMtime && v >= 0 &&
                       std::floor(v) == v && v < 3.0e38) {
                     // The bound of 3.0e38 lies below 2^128 (about 3.4e38), so the cast cannot
                     // overflow; NaN has already failed the v >= 0 test.
                     pending_.mtime_ns = static_cast<u128>(v);
                     return stamp_field_done();
                   }
                   return fault("invalid type: floating point");
                 });
  }
  bool on_string(std::string& s) override {
    return value([&s](JsonEvents& r) { return r.on_string(s); },
                 [&] {
                   if (state_ == State::RootValue) {
                     snapshot.root = fs::path(s);
                     return top_field_done();
                   }
                   if (state_ == State::RecordPath) {
                     // The path is kept until the record's object is complete, since it is stored
                     // with it and, for an item, names the board.
                     path_ = std::move(s);
                     state_ = State::RecordStamp;
                     return true;
                   }
                   return fault("invalid type: string");
                 });
  }
  bool on_start_object() override {
    // An open record takes every event first, then a skipped value; the state is looked at only
    // when neither is active. The two never overlap, because a record opens only outside a skip
    // and a skip begins only outside a record.
    if (record_) return forward([](JsonEvents& r) { return r.on_start_object(); });
    if (skipping_) return ++skip_depth_, true;
    switch (state_) {
      case State::Start:
        top_is_object_ = true;
        state_ = State::TopKey;
        return true;
      case State::RecordStamp:
        stamp_is_object_ = true;
        // Cleared for each stamp, or the second record's "len" would be refused as a duplicate of
        // the first one's.
        stamp_seen_ = 0;
        state_ = State::StampKey;
        return true;
      case State::RecordValue:
        record_ = std::make_unique<RecordEvents>(in_items_ ? RecordEvents::Kind::Item
                                                           : RecordEvents::Kind::Board);
        // The record reader must see its own opening brace, so the event that created it is passed
        // on as well.
        return forward([](JsonEvents& r) { return r.on_start_object(); });
      default:
        return fault("invalid type: map");
    }
  }
  bool on_key(std::string& k) override {
    if (record_) return forward([&k](JsonEvents& r) { return r.on_key(k); });
    if (skipping_) return true;
    if (state_ == State::TopKey) {
      int f = k == "root" ? kRoot : k == "boards" ? kBoards : k == "items" ? kItems : -1;
      if (f < 0) return begin_skip();
      // One bit per field: root is 1, boards 2, items 4. A repeated list is refused rather than
      // appended to the first.
      if (top_seen_ & (1u << f)) return fault(strfmt("duplicate field `{}`", k));
      top_seen_ |= 1u << f;
      return begin_top_field(f);
    }
    if (state_ == State::StampKey) {
      int f = k == "len" ? kLen : k == "mtime_ns" ? kMtime : -1;
      if (f < 0) return begin_skip();
      if (stamp_seen_ & (1u << f)) return fault(strfmt("duplicate field `{}`", k));
      stamp_seen_ |= 1u << f;
      stamp_field_ = f;
      state_ = State::StampValue;
      return true;
    }
    return fault("unexpected key");
  }
  bool on_end_object() override {
    if (record_) return forward([](JsonEvents& r) { return r.on_end_object(); });
    if (skipping_) return end_skipped_container();
    if (state_ == State::TopKey) {
      for (int f : {kRoot, kBoards, kItems})
        if (!(top_seen_ & (1u << f))) return fault(strfmt("missing field `{}`", kTopNames[f]));
      // In the object form the fields may come in whatever order, so completeness can be checked
      // only here, at the closing brace.
      state_ = State::Done;
      return true;
    }
    if (state_ == State::StampKey) {
      if (!(stamp_seen_ & (1u << kLen))) return fault("missing field `len`");
      if (!(stamp_seen_ & (1u << kMtime))) return fault("missing field `mtime_ns`");
      state_ = State::RecordValue;
      return true;
    }
    return fault("unexpected end of map");
  }
  bool on_start_array() override {
    if (record_) return forward([](JsonEvents& r) { return r.on_start_array(); });
    if (skipping_) return ++skip_depth_, true;
    switch (state_) {
      case State::Start:
        top_is_object_ = false;
        // The array form has no keys, so the first field is begun here and top_field_done moves on
        // to the others by position.
        return begin_top_field(kRoot);
      case State::ListValue:
        // Two steps for two brackets: the first opens the list, and from ListNext a further one
        // opens a record. An empty list thus closes directly from ListNext.
        state_ = State::ListNext;
        return true;
      case State::ListNext:
        state_ = State::RecordPath;
        return true;
      case State::RecordStamp:
        stamp_is_object_ = false;
        // In the array form the length comes first and the modification time second.
        stamp_field_ = kLen;
        state_ = State::StampValue;
        return true;
      default:
        return fault("invalid type: sequence");
    }
  }
  bool on_end_array() override {
    if (record_) return forward([](JsonEvents& r) { return r.on_end_array(); });
    if (skipping_) return end_skipped_container();
    switch (state_) {
      case State::ListNext:  // the end of a list of records
        return top_field_done();
      case State::RecordEnd:
        state_ = State::ListNext;
        return true;
      case State::StampArrayEnd:
        state_ = State::RecordValue;
        return true;
      case State::TopArrayEnd:
        state_ = State::Done;
        return true;
      default:
        // An array closed early ends up here, such as a record with a path but no stamp, or a
        // stamp with only a length.
        return fault("invalid length");
    }
  }

 private:
  // Each state names what is expected next. A record runs RecordPath, RecordStamp, the stamp
  // states, RecordValue, RecordEnd and back to ListNext; an event that does not fit its state is a
  // fault.
  enum class State {
    Start,
    TopKey,
    TopArrayEnd,
    RootValue,
    ListValue,
    ListNext,
    RecordPath,
    RecordStamp,
    StampKey,
    StampValue,
    StampArrayEnd,
    RecordValue,
    RecordEnd,
    Done
  };
  // The numbers serve as bit positions in top_seen_, as indexes into kTopNames and as the field
  // order of the array form, so the three must change together.
  enum { kRoot = 0, kBoards = 1, kItems = 2 };
  static constexpr const char* kTopNames[] = {"root", "boards", "items"};
  enum { kLen = 0, kMtime = 1 };

  // Returns false so that a handler can record the message and refuse the event in one statement.
  bool fault(std::string message) {
    error = std::move(message);
    return false;
  }

  // A scalar: into the open record, dropped when skipped, else read here.
  template <typename Forward, typename Own>
  bool value(Forward to_record, Own own) {
    if (record_) return forward(to_record);
    if (skipping_) {
      // A scalar at depth 0 is the whole unknown value and ends the skip; a deeper one is only
      // part of it.
      if (skip_depth_ == 0) skipping_ = false;
      return true;
    }
    return own();
  }

  // Passes one event to the open record and, once that is complete, moves it with its path and
  // stamp into the snapshot. A fault in the record becomes a fault of the whole file.
  template <typename F>
  bool forward(F event) {
    if (!event(*record_)) return fault(record_->error);
    if (!record_->complete()) return true;
    if (in_items_) {
      // The file does not hold an item's board; its folder, named in the path, does.
      if (auto board = board_of_item_path(path_)) record_->item.board = *board;
      snapshot.items.push_back({std::move(path_), pending_, Cow<Item>(std::move(record_->item))});
    } else {
      snapshot.boards.push_back(
          {std::move(path_), pending_, Cow<Board>(std::move(record_->board))});
    }
    // Later events go to this reader for as long as it exists, so it must be dropped for the
    // record's closing bracket to be handled here.
    record_.reset();
    state_ = State::RecordEnd;
    return true;
  }

  bool begin_top_field(int f) {
    current_top_ = f;
    if (f == kRoot) {
      state_ = State::RootValue;
    } else {
      // Decides for the whole list which kind of record is created and which vector receives it.
      in_items_ = f == kItems;
      state_ = State::ListValue;
    }
    return true;
  }
  // The object form waits for another key. The array form goes from root to boards to items, and
  // after items accepts only the closing bracket.
  bool top_field_done() {
    if (top_is_object_) {
      state_ = State::TopKey;
      return true;
    }
    if (current_top_ == kItems) {
      state_ = State::TopArrayEnd;
      return true;
    }
    return begin_top_field(current_top_ + 1);
  }

  bool stamp_number(uint64_t v) {
    if (stamp_field_ == kLen)
      pending_.len = v;
    else
      pending_.mtime_ns = v;
    return stamp_field_done();
  }
  // In the array form the state stays StampValue after the length and only the field changes, so
  // for [5, 7] the 5 becomes the length, the 7 the time, and then the bracket must close.
  bool stamp_field_done() {
    if (stamp_is_object_) {
      state_ = State::StampKey;
    } else if (stamp_field_ == kLen) {
      stamp_field_ = kMtime;
    } else {
      state_ = State::StampArrayEnd;
    }
    return true;
  }

  // The value of an unknown key is read and dropped, however deep; then the object goes on.
  bool begin_skip() {
    skipping_ = true;
    skip_depth_ = 0;
    return true;
  }
  bool end_skipped_container() {
    // For an unknown key with value [1, [2]] the depth goes 1, 2, 1, 0, and only the last bracket
    // ends the skip.
    if (--skip_depth_ == 0) skipping_ = false;
    return true;
  }

  State state_ = State::Start;
  bool top_is_object_ = true;
  uint32_t top_seen_ = 0;
  int current_top_ = kRoot;
  bool in_items_ = false;
  std::string path_;
  // Reused from record to record without clearing: both numbers are required, so a stored stamp
  // never carries one over from the record before.
  Stamp pending_;
  bool stamp_is_object_ = true;
  uint32_t stamp_seen_ = 0;
  int stamp_field_ = kLen;
  std::unique_ptr<RecordEvents> record_;
  bool skipping_ = false;
  int skip_depth_ = 0;
};

}  // namespace

// Boards and items for which no stamped record can be had are left out, so the snapshot may hold
// fewer than the library.
Snapshot build_snapshot(const Library& library) {
  Snapshot snap;
  snap.root = library.root;
  snap.boards.reserve(library.boards.size());
  snap.items.reserve(library.items.size());
  for (const auto& [id, board] : library.boards)
    if (auto record = stamped_board(library, board)) snap.boards.push_back(std::move(*record));
  for (const auto& [id, item] : library.items)
    if (auto record = stamped_item(library, item)) snap.items.push_back(std::move(*record));
  return snap;
}

Result<std::string> snapshot_json(const Snapshot& snapshot) {
  const std::string& root = snapshot.root.native();
  // The root is refused rather than repaired, since an altered path would no longer match the
  // folder that library_from_snapshot compares it with.
  if (!text::is_valid_utf8(root))
    return Error(strfmt("path {} is not valid UTF-8", text::lossy_utf8(root)));
  JsonWriter w(JsonWriter::Style::Compact);
  w.begin_object().key("root").string(root);
  w.key("boards").begin_array();
  for (const auto& record : snapshot.boards) {
    // A record is an array of path, stamp and object in that order; the reader tells the parts by
    // position, so the order here must match its states.
    w.begin_array().string(record.path);
    write_stamp(w, record.stamp);
    write_board_object(w, *record.board);
    w.end_array();
  }
  w.end_array();
  w.key("items").begin_array();
  for (const auto& record : snapshot.items) {
    w.begin_array().string(record.path);
    write_stamp(w, record.stamp);
    write_item_object(w, *record.item);
    w.end_array();
  }
  w.end_array();
  w.end_object();
  return w.take();
}

// Returns nothing to the caller: a failure to encode or to write leaves only a warning in the log.
void write_snapshot(const Library& library, const fs::path& cache_dir) {
  auto text = snapshot_json(build_snapshot(library));
  if (!text) {
    log::warn(kLog, "encoding snapshot: {}", text.error().message());
    return;
  }
  if (Status written = write_atomic(cache_dir / kSnapshotFile, *text); !written)
    log::warn(kLog, "saving snapshot: {}", written.error().message());
}

Result<Snapshot> parse_snapshot(std::string_view text) {
  SnapshotEvents events;
  if (Status parsed = parse_json(text, events); !parsed) return std::move(parsed).error();
  return std::move(events.snapshot);
}

// A file that cannot be read and one that does not parse give the same empty result, without a log
// line.
std::optional<Snapshot> load_snapshot(const fs::path& cache_dir) {
  auto text = read_whole_file(cache_dir / kSnapshotFile);
  if (!text) return std::nullopt;
  auto snapshot = parse_snapshot(*text);
  if (!snapshot) return std::nullopt;
  return std::move(*snapshot);
}

std::optional<Library> library_from_snapshot(const Snapshot& snapshot, const fs::path& folder) {
  // A snapshot taken of another folder is of no use here, so this is checked before the disk is
  // read.
  if (!same_path(snapshot.root, folder)) return std::nullopt;
  auto manifest_text = read_whole_file(manifest_path(snapshot.root));
  if (!manifest_text) return std::nullopt;
  // The snapshot holds no manifest, so the current one is read from the library folder; without a
  // readable one of schema version 2 or lower there is no library.
  auto manifest = parse_manifest(*manifest_text);
  if (!manifest || manifest->schemaVersion > 2) return std::nullopt;

  Library library;
  library.root = snapshot.root;
  library.manifest = *manifest;
  library.boards.reserve(snapshot.boards.size());
  library.items.reserve(snapshot.items.size());
  library.stamps.reserve(snapshot.boards.size() + snapshot.items.size());
  // A record is taken only when its path is the one the program writes for it: a record that
  // names one file and holds another record is never believed.
  for (const auto& record : snapshot.boards) {
    const Board& board = *record.board;
    if (record.path != board_rel_path(board.id)) continue;
    // Stamps of boards and items share one map keyed by path, and a record that was passed over
    // leaves none behind.
    library.stamps[record.path] = record.stamp;
    // If two records carry the same id, the later one replaces the earlier.
    library.boards.insert_or_assign(board.id, record.board);
  }
  for (const auto& record : snapshot.items) {
    auto board = board_of_item_path(record.path);
    // The item's path is rebuilt from the board id found in it and the item's own id, so a wrong
    // folder, file name or extra component makes the two differ.
    if (!board || record.path != item_rel_path(*board, record.item->id)) continue;
    library.stamps[record.path] = record.stamp;
    Cow<Item> item = record.item;
    // The path decides the board, whatever the record says. The item is opened for change only
    // when the two differ.
    if (item->board != *board) item.mut().board = *board;
    library.items.insert_or_assign(item->id, std::move(item));
  }
  return library;
}

}  // namespace tessarine
