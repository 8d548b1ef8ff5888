#include "tessarine/library/snapshot/record_split.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

namespace tessarine::snapshot {

namespace {

constexpr size_t kNone = std::string_view::npos;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether the quote at `q` is a string's edge rather than a character of one.
bool is_edge(std::string_view t, size_t q) {
  size_t slashes = 0;
  while (q > slashes && t[q - slashes - 1] == '\\') ++slashes;
  return slashes % 2 == 0;
}

// The edge that ends the string whose text starts at `from`, or the end of `t`. Most of a
// snapshot is the text of strings, so the quotes are looked for in bulk.
size_t string_end(std::string_view t, size_t from) {
  for (size_t at = from; at < t.size();) {
    const void* quote = std::memchr(t.data() + at, '"', t.size() - at);
    if (!quote) break;
    const size_t q = static_cast<size_t>(static_cast<const char*>(quote) - t.data());
    if (is_edge(t, q)) return q;
    at = q + 1;
  }
  return t.size();
}

// ---- first scan: what a range does to the state, under both guesses ------------------------

enum : uint8_t { kOther, kOpen, kClose, kQuote };

constexpr std::array<uint8_t, 256> kKinds = [] {
  std::array<uint8_t, 256> kinds{};
  kinds['{'] = kinds['['] = kOpen;
  kinds['}'] = kinds[']'] = kClose;
  kinds['"'] = kQuote;
  return kinds;
}();

struct RangeCount {
  bool odd_edges = false;
  // Brackets opened minus closed after an even (0) and an odd (1) number of the range's edges:
  // those outside strings are the first when the range starts outside one, else the second.
  std::array<int64_t, 2> nesting{};
};

RangeCount count_range(std::string_view t, size_t from, size_t to) {
  std::array<int64_t, 2> nesting{};
  unsigned parity = 0;
  for (size_t i = from; i < to; ++i) {
    switch (kKinds[static_cast<unsigned char>(t[i])]) {
      case kOpen:
        ++nesting[parity];
        break;
      case kClose:
        --nesting[parity];
        break;
      case kQuote:
        parity ^= is_edge(t, i) ? 1u : 0u;
        break;
      default:
        break;
    }
  }
  return RangeCount{parity == 1, nesting};
}

// ---- second scan: the marks of the lists' elements, the range's state known ----------------

// A mark is its byte's position shifted left by two, with its kind in the low bits.
enum Mark : uint64_t { kStart = 0, kSeparator = 1, kEnd = 2 };
uint64_t mark(size_t at, Mark kind) { return (static_cast<uint64_t>(at) << 2) | kind; }
size_t mark_at(uint64_t m) { return static_cast<size_t>(m >> 2); }
Mark mark_kind(uint64_t m) { return static_cast<Mark>(m & 3); }

// Marks, at nesting depth 2 (in the lists and in any other container of the top value): the
// first byte of a range that may begin an element, and the first after each separator or
// opening (kStart); each separator (kSeparator); each closing (kEnd). Which of them begin an
// element is decided when the marks are walked in order.
void mark_range(std::string_view t, size_t from, size_t to, bool in_string, int64_t depth,
                std::vector<uint64_t>& out) {
  bool may_begin = true;
  size_t i = in_string ? string_end(t, from) + 1 : from;
  for (; i < to; ++i) {
    const char c = t[i];
    if (is_space(c)) continue;
    if (depth == 2 && may_begin && c != ',' && c != ']') {
      out.push_back(mark(i, kStart));
      may_begin = false;
    }
    switch (c) {
      case '"':
        if (is_edge(t, i)) i = string_end(t, i + 1);
        break;
      case '{':
      case '[':
        if (depth == 1) may_begin = true;
        ++depth;
        break;
      case '}':
      case ']':
        if (depth == 2) out.push_back(mark(i, kEnd));
        --depth;
        break;
      case ',':
        if (depth == 2) {
          out.push_back(mark(i, kSeparator));
          may_begin = true;
        }
        break;
      default:
        break;
    }
  }
}

// ---- the walk in order over the top of the text ---------------------------------------------

class TopWalk {
 public:
  TopWalk(std::string_view t, const std::vector<uint64_t>& marks) : t_(t), marks_(marks) {}

  std::vector<RecordSpan> run() {
    for (size_t i = 0; i < t_.size(); ++i) {
      const char c = t_[i];
      if (is_space(c)) continue;
      switch (c) {
        case '"':
          if (is_edge(t_, i)) {
            const size_t start = i + 1;
            i = string_end(t_, start);
            if (depth_ == 1) last_key_ = t_.substr(start, i - start);
          }
          break;
        case ':':
          if (depth_ == 1) field_ = last_key_;
          break;
        case '{':
        case '[':
          if (depth_ == 0) top_object_ = c == '{';
          if (depth_ == 1) {
            list_ = c == '[' ? list_of() : -1;
            // The container's own bytes were marked by the second scan: only its marks are
            // walked, up to the one that closes it.
            i = walk_marks(i);
            if (i == kNone) return std::move(spans_);
          } else {
            ++depth_;
          }
          break;
        case '}':
        case ']':
          --depth_;
          break;
        case ',':
          if (depth_ == 1 && !top_object_) ++top_index_;
          break;
        default:
          break;
      }
    }
    return std::move(spans_);
  }

 private:
  int list_of() const {
    if (top_object_) return field_ == "boards" ? 0 : field_ == "items" ? 1 : -1;
    return top_index_ == 1 ? 0 : top_index_ == 2 ? 1 : -1;
  }

  // From the opening at `open_at` to its closing: the position of the closing, or kNone when
  // the text ends first.
  size_t walk_marks(size_t open_at) {
    while (next_ < marks_.size() && mark_at(marks_[next_]) <= open_at) ++next_;
    for (; next_ < marks_.size(); ++next_) {
      const uint64_t m = marks_[next_];
      const size_t at = mark_at(m);
      switch (mark_kind(m)) {
        case kStart:
          if (list_ >= 0 && open_ == kNone) open_ = at;
          break;
        case kSeparator:
          if (list_ >= 0) close_span(at);
          break;
        default:
          if (list_ >= 0) close_span(at);
          list_ = -1;
          ++next_;
          return at;
      }
    }
    return kNone;
  }

  void close_span(size_t at) {
    if (open_ == kNone) return;
    size_t end = at;
    while (end > open_ && is_space(t_[end - 1])) --end;
    spans_.push_back(RecordSpan{open_, end, list_ == 1});
    open_ = kNone;
  }

  std::string_view t_;
  const std::vector<uint64_t>& marks_;
  size_t next_ = 0;
  std::vector<RecordSpan> spans_;
  int64_t depth_ = 0;
  bool top_object_ = false;
  int64_t top_index_ = 0;      // element number in the top-level array form
  std::string_view last_key_;  // the last string met at depth 1
  std::string_view field_;     // the key whose value is being read at depth 1
  int list_ = -1;              // 0 boards, 1 items, while inside that list
  size_t open_ = kNone;        // where the element being read began
};

}  // namespace

std::vector<RecordSpan> find_records(std::string_view text, size_t parts) {
  parts = std::clamp<size_t>(parts, 1, std::max<size_t>(text.size(), 1));
  std::vector<size_t> edges;
  for (size_t part = 1; part < parts; ++part) edges.push_back(text.size() * part / parts);
  return find_records_in_ranges(text, std::move(edges));
}

std::vector<RecordSpan> find_records_in_ranges(std::string_view text, std::vector<size_t> edges,
                                               const ThreadStart* start) {
  // Ranges from each edge to the next: the first from 0, the last to the end of the text.
  edges.insert(edges.begin(), 0);
  edges.push_back(text.size());
  for (size_t e = 1; e < edges.size(); ++e)
    edges[e] = std::clamp(edges[e], edges[e - 1], text.size());
  const size_t parts = edges.size() - 1;
  auto range_start = [&](size_t part) { return edges[part]; };
  auto each_range = [start, parts](const std::function<void(size_t)>& scan) {
    if (start)
      parallel_for(parts, scan, *start);
    else
      parallel_for(parts, scan);
  };

  std::vector<RangeCount> counts(parts);
  each_range([&](size_t part) {
    counts[part] = count_range(text, range_start(part), range_start(part + 1));
  });
  std::vector<char> in_string(parts);
  std::vector<int64_t> depth(parts);
  for (size_t part = 1; part < parts; ++part) {
    const RangeCount& before = counts[part - 1];
    const bool was_in_string = in_string[part - 1] != 0;
    in_string[part] = was_in_string != before.odd_edges;
    depth[part] = depth[part - 1] + before.nesting[was_in_string ? 1 : 0];
  }

  std::vector<std::vector<uint64_t>> marks(parts);
  each_range([&](size_t part) {
    mark_range(text, range_start(part), range_start(part + 1), in_string[part] != 0, depth[part],
               marks[part]);
  });
  for (size_t part = 1; part < parts; ++part) {
    marks[0].insert(marks[0].end(), marks[part].begin(), marks[part].end());
    std::vector<uint64_t>().swap(marks[part]);
  }
  return TopWalk(text, marks[0]).run();
}

}  // namespace tessarine::snapshot
