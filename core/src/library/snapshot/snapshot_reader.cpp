#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "snapshot_internal.hpp"
#include "tessarine/base/format.hpp"
#include "tessarine/base/parallel.hpp"
#include "tessarine/library/format/json_reader.hpp"
#include "tessarine/library/format/record_reader.hpp"
#include "tessarine/library/snapshot/record_split.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"

// Reading "library-snapshot.json". A large file is cut at its records by a scan of its
// structure that runs on several threads too (record_split.hpp); the records are read in parallel,
// each strictly on its own, and the rest of the file (with a stand-in for each record) is read
// last. A file is accepted only when every piece is, so the result is the same as reading the whole
// text in one go.

namespace tessarine::snapshot {

namespace {

namespace fs = std::filesystem;

// Empty until read: a default record handle would make a record of its own.
struct ParsedRecord {
  bool item = false;
  std::optional<SnapshotBoard> board_record;
  std::optional<SnapshotItem> item_record;
};

// Reads {"root", "boards", "items"} (or the array of the three) strictly: any fault anywhere
// makes the whole file unusable. Board and item objects go to the record reader.
class SnapshotEvents final : public format::JsonEvents {
 public:
  Snapshot snapshot;

  // Reads a whole file, or (`single_record`) one "[path, stamp, record]" of the list of
  // boards or of items. In a whole file, a negative integer where a record belongs stands for
  // the next record of `parsed`, read on its own beforehand.
  SnapshotEvents() = default;
  SnapshotEvents(bool single_record, bool item) {
    if (single_record) {
      state_ = State::ListNext;
      in_items_ = item;
      single_ = true;
    }
  }
  std::vector<ParsedRecord>* parsed = nullptr;
  // The record of a single one, when it was read whole.
  std::optional<SnapshotItem> single_item;
  std::optional<SnapshotBoard> single_board;

  // A single record was read whole, or the whole file was.
  bool finished() const { return single_ ? state_ == State::ListNext : state_ == State::Done; }
  // Every record read beforehand was taken.
  bool took_all_parsed() const {
    return !parsed || static_cast<size_t>(next_parsed_) == parsed->size();
  }

  bool on_null() override {
    return value([](format::JsonEvents& r) { return r.on_null(); },
                 [&] { return fault("invalid type: null"); });
  }
  bool on_bool(bool b) override {
    return value([b](format::JsonEvents& r) { return r.on_bool(b); },
                 [&] { return fault("invalid type: boolean"); });
  }
  bool on_int(int64_t v) override {
    return value([v](format::JsonEvents& r) { return r.on_int(v); },
                 [&] {
                   if (state_ == State::ListNext && parsed && v < 0) return placeholder(-(v + 1));
                   return fault("invalid type: negative integer");
                 });
  }
  bool on_uint(uint64_t v) override {
    return value([v](format::JsonEvents& r) { return r.on_uint(v); },
                 [&] {
                   if (state_ != State::StampValue) return fault("invalid type: integer");
                   return stamp_number(v);
                 });
  }
  bool on_float(double v) override {
    return value([v](format::JsonEvents& r) { return r.on_float(v); },
                 [&] {
                   // Modification times past 64 bits can only come as floats: whole ones are taken.
                   if (state_ == State::StampValue && stamp_field_ == kMtime && v >= 0 &&
                       std::floor(v) == v && v < 3.0e38) {
                     pending_.mtime_ns = static_cast<u128>(v);
                     return stamp_field_done();
                   }
                   return fault("invalid type: floating point");
                 });
  }
  bool on_string(std::string& s) override {
    return value([&s](format::JsonEvents& r) { return r.on_string(s); },
                 [&] {
                   if (state_ == State::RootValue) {
                     snapshot.root = fs::path(s);
                     return top_field_done();
                   }
                   if (state_ == State::RecordPath) {
                     path_.assign(s);
                     state_ = State::RecordStamp;
                     return true;
                   }
                   return fault("invalid type: string");
                 });
  }
  bool on_start_object() override {
    if (record_) return forward([](format::JsonEvents& r) { return r.on_start_object(); });
    if (skipping_) return ++skip_depth_, true;
    switch (state_) {
      case State::Start:
        top_is_object_ = true;
        state_ = State::TopKey;
        return true;
      case State::RecordStamp:
        stamp_is_object_ = true;
        stamp_seen_ = 0;
        state_ = State::StampKey;
        return true;
      case State::RecordValue:
        record_.emplace(in_items_ ? format::RecordEvents::Kind::Item
                                  : format::RecordEvents::Kind::Board);
        return forward([](format::JsonEvents& r) { return r.on_start_object(); });
      default:
        return fault("invalid type: map");
    }
  }
  bool on_key(std::string& k) override {
    if (record_) return forward([&k](format::JsonEvents& r) { return r.on_key(k); });
    if (skipping_) return true;
    if (state_ == State::TopKey) {
      int f = k == "root" ? kRoot : k == "boards" ? kBoards : k == "items" ? kItems : -1;
      if (f < 0) return begin_skip();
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
    if (record_) return forward([](format::JsonEvents& r) { return r.on_end_object(); });
    if (skipping_) return end_skipped_container();
    if (state_ == State::TopKey) {
      for (int f : {kRoot, kBoards, kItems})
        if (!(top_seen_ & (1u << f))) return fault(strfmt("missing field `{}`", kTopNames[f]));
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
    if (record_) return forward([](format::JsonEvents& r) { return r.on_start_array(); });
    if (skipping_) return ++skip_depth_, true;
    switch (state_) {
      case State::Start:
        top_is_object_ = false;
        return begin_top_field(kRoot);
      case State::ListValue:
        state_ = State::ListNext;
        return true;
      case State::ListNext:
        if (single_ && records_ > 0) return fault("trailing characters");
        state_ = State::RecordPath;
        return true;
      case State::RecordStamp:
        stamp_is_object_ = false;
        stamp_field_ = kLen;
        state_ = State::StampValue;
        return true;
      default:
        return fault("invalid type: sequence");
    }
  }
  bool on_end_array() override {
    if (record_) return forward([](format::JsonEvents& r) { return r.on_end_array(); });
    if (skipping_) return end_skipped_container();
    switch (state_) {
      case State::ListNext:  // the end of a list of records
        if (single_) return fault("invalid length");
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
        return fault("invalid length");
    }
  }

 private:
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
  enum { kRoot = 0, kBoards = 1, kItems = 2 };
  static constexpr const char* kTopNames[] = {"root", "boards", "items"};
  enum { kLen = 0, kMtime = 1 };

  bool fault(std::string message) {
    error = std::move(message);
    return false;
  }

  // A scalar: into the open record, dropped when skipped, else read here.
  template <typename Forward, typename Own>
  bool value(Forward to_record, Own own) {
    if (record_) return forward(to_record);
    if (skipping_) {
      if (skip_depth_ == 0) skipping_ = false;
      return true;
    }
    return own();
  }

  template <typename F>
  bool forward(F event) {
    if (!event(*record_)) return fault(record_->error);
    if (!record_->complete()) return true;
    if (in_items_) {
      // The file does not hold an item's board; its folder, named in the path, does.
      if (auto board = board_of_item_rel_path(path_)) record_->item.board = *board;
      SnapshotItem read{std::move(path_), pending_, Cow<Item>(std::move(record_->item))};
      if (single_)
        single_item.emplace(std::move(read));
      else
        snapshot.items.push_back(std::move(read));
    } else {
      SnapshotBoard read{std::move(path_), pending_, Cow<Board>(std::move(record_->board))};
      if (single_)
        single_board.emplace(std::move(read));
      else
        snapshot.boards.push_back(std::move(read));
    }
    record_.reset();
    ++records_;
    state_ = State::RecordEnd;
    return true;
  }

  // Takes the record read beforehand; they come in the order they were found.
  bool placeholder(int64_t index) {
    if (index != next_parsed_ || static_cast<size_t>(index) >= parsed->size() ||
        (*parsed)[static_cast<size_t>(index)].item != in_items_)
      return fault("invalid type: integer");
    ParsedRecord& r = (*parsed)[static_cast<size_t>(index)];
    if (in_items_)
      snapshot.items.push_back(std::move(*r.item_record));
    else
      snapshot.boards.push_back(std::move(*r.board_record));
    ++next_parsed_;
    return true;
  }

  bool begin_top_field(int f) {
    current_top_ = f;
    if (f == kRoot) {
      state_ = State::RootValue;
    } else {
      in_items_ = f == kItems;
      state_ = State::ListValue;
    }
    return true;
  }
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
    if (--skip_depth_ == 0) skipping_ = false;
    return true;
  }

  State state_ = State::Start;
  bool top_is_object_ = true;
  uint32_t top_seen_ = 0;
  int current_top_ = kRoot;
  bool in_items_ = false;
  std::string path_;
  Stamp pending_;
  bool stamp_is_object_ = true;
  uint32_t stamp_seen_ = 0;
  int stamp_field_ = kLen;
  std::optional<format::RecordEvents> record_;  // in place: one is made for every record
  bool skipping_ = false;
  int skip_depth_ = 0;
  bool single_ = false;
  size_t records_ = 0;
  int64_t next_parsed_ = 0;
};

constexpr size_t kRecordsPerThread = 4096;
// A smaller text is read in one go; a larger one is cut in ranges of at least this size.
constexpr size_t kSplitBytes = size_t{1} << 20;
constexpr size_t kRecordDepth = format::kMaxJsonDepth - 2;  // the file's object and list hold them

bool parse_record(std::string_view text, bool item, ParsedRecord& out) {
  SnapshotEvents events(/*single_record=*/true, item);
  if (!format::parse_json_unplaced(text, events, kRecordDepth) || !events.finished()) return false;
  if (item ? !events.single_item : !events.single_board) return false;
  out.item = item;
  if (item)
    out.item_record = std::move(events.single_item);
  else
    out.board_record = std::move(events.single_board);
  return true;
}

// Reads the records of `spans` on up to eight threads; false when one of them is refused.
bool parse_records(std::string_view text, const std::vector<RecordSpan>& spans,
                   std::vector<ParsedRecord>& parsed) {
  parsed.resize(spans.size());
  size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  threads = std::min(threads, (spans.size() + kRecordsPerThread - 1) / kRecordsPerThread);
  std::vector<char> ok(threads, 1);
  auto work = [&](size_t part) {
    size_t from = spans.size() * part / threads, to = spans.size() * (part + 1) / threads;
    for (size_t r = from; r < to; ++r) {
      const RecordSpan& s = spans[r];
      if (!parse_record(text.substr(s.begin, s.end - s.begin), s.item, parsed[r])) {
        ok[part] = 0;
        return;
      }
    }
  };
  parallel_for(threads, work);
  return std::find(ok.begin(), ok.end(), 0) == ok.end();
}

}  // namespace

Result<Snapshot> parse_snapshot(std::string_view text) {
  std::vector<RecordSpan> spans;
  if (text.size() > kSplitBytes) {
    const size_t parts = std::min({usable_cpus(), size_t{8}, text.size() / kSplitBytes});
    spans = find_records(text, parts);
  }
  std::vector<ParsedRecord> parsed;
  if (!spans.empty() && !parse_records(text, spans, parsed)) return Error("invalid record");

  // The rest of the file, each record replaced by its stand-in.
  std::string skeleton;
  std::string_view rest = text;
  if (!spans.empty()) {
    skeleton.reserve(spans.size() * 8 + 4096);
    size_t at = 0;
    for (size_t r = 0; r < spans.size(); ++r) {
      skeleton.append(text.substr(at, spans[r].begin - at));
      skeleton += std::to_string(-static_cast<int64_t>(r) - 1);
      at = spans[r].end;
    }
    skeleton.append(text.substr(at));
    rest = skeleton;
  }
  SnapshotEvents events;
  events.parsed = &parsed;
  const size_t items = static_cast<size_t>(
      std::count_if(spans.begin(), spans.end(), [](const RecordSpan& s) { return s.item; }));
  events.snapshot.items.reserve(items);
  events.snapshot.boards.reserve(spans.size() - items);
  if (Status read = format::parse_json_unplaced(rest, events); !read)
    return std::move(read).error();
  if (!events.finished() || !events.took_all_parsed()) return Error("invalid snapshot");
  return std::move(events.snapshot);
}

}  // namespace tessarine::snapshot
