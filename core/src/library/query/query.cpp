/*
 * Answers a query from scratch by walking the whole library, and builds the colour counts, board
 * lists and trash lists that go with it. A query drops records by cheap tests first, then looks
 * for the search terms in one lower-cased text per remaining item, and sorts last, by keys worked
 * out once per item. No state is kept between calls. The lists returned hold bare pointers into
 * the library, so they are good only while its records stay where they are.
 */
#include "tessarine/library/query/query.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "sort_keys.hpp"
#include "tessarine/base/parallel.hpp"
#include "tessarine/library/model/titles.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine::query {

namespace {

using sort_keys::newer_first;
using sort_keys::total_order;

constexpr size_t kLookAhead = 8;
// Below this many items per thread a search runs on the calling thread alone.
constexpr size_t kItemsPerSearchThread = 8192;
constexpr size_t kMaxSearchThreads = 8;

// A board that is not found hides its items. query_items relies on this when it later dereferences
// the board of each item left.
bool visible_on(const Board* board, const Item& item) {
  return !item.deletedAt && board && !board->deletedAt;
}

// Title, text, brief, url and the titles of the item's tags, each ending in a line feed,
// lower-cased into `out`.
void build_search_text(std::string& out, const Item& item, const Board& board) {
  out.clear();
  // The line feed after each field keeps a term from matching across two of them, since terms are
  // split at white space and hold none. A tag id that the board does not list adds nothing.
  for (const std::string* field : {&item.title, &item.text, &item.brief, &item.url}) {
    text::append_lower(out, *field);
    out += '\n';
  }
  for (const Id& tag_id : item.tagIds) {
    for (const Tag& tag : board.tags) {
      if (tag.id == tag_id) {
        text::append_lower(out, tag.title);
        out += '\n';
        break;
      }
    }
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "RRGGBB" after leading "#"s; a leading "+" is allowed, as a number parser would.
std::optional<uint32_t> parse_palette_color(std::string_view s) {
  while (!s.empty() && s.front() == '#') s.remove_prefix(1);
  if (s.size() != 6) return std::nullopt;
  // The length was checked with the plus included, so "+12345" passes and gives 0x12345, while
  // "+123456" is refused.
  size_t start = s[0] == '+' ? 1 : 0;
  uint32_t v = 0;
  for (size_t i = start; i < s.size(); ++i) {
    int d = hex_digit(s[i]);
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return v;
}

// A packed colour is six hex digits: its value is what reading its text would give.
std::optional<uint32_t> palette_color(const ColorList& colors, size_t i) {
  if (auto rgb = colors.packed(i)) return rgb;
  return parse_palette_color(colors[i]);
}

// Dark and greyish colours are settled first, by the largest channel v and the saturation s; hue
// decides only once s is at least 0.13, so the spread c it divides by is above zero. 0x804020 has
// v 0.50, s 0.75 and hue 20, which is Brown because v is below 0.62; a brighter colour of that hue
// can be Orange.
ColorFamily family_of(uint32_t rgb) {
  const float r = static_cast<float>((rgb >> 16) & 255) / 255.0f;
  const float g = static_cast<float>((rgb >> 8) & 255) / 255.0f;
  const float b = static_cast<float>(rgb & 255) / 255.0f;
  const float v = std::max({r, g, b});
  const float m = std::min({r, g, b});
  const float c = v - m;
  const float s = v == 0.0f ? 0.0f : c / v;
  if (v < 0.16f) return ColorFamily::Black;
  if (s < 0.13f) {
    if (v > 0.88f) return ColorFamily::White;
    if (v < 0.3f) return ColorFamily::Black;
    return ColorFamily::Gray;
  }
  float h;
  if (v == r) {
    float x = std::fmod((g - b) / c, 6.0f);
    // fmod keeps the sign, so a red with more blue than green comes out negative: 0xFF0080 gives
    // -0.50, turned to 5.50, hue 330 and Pink.
    if (x < 0) x += 6.0f;
    h = 60.0f * x;
  } else if (v == g) {
    h = 60.0f * ((b - r) / c + 2.0f);
  } else {
    h = 60.0f * ((r - g) / c + 4.0f);
  }
  if (h < 15.0f || h >= 345.0f)
    return (s < 0.6f && v < 0.45f) ? ColorFamily::Brown : ColorFamily::Red;
  if (h < 45.0f)
    return (v < 0.62f || (v < 0.8f && s < 0.45f)) ? ColorFamily::Brown : ColorFamily::Orange;
  if (h < 70.0f) return v < 0.5f ? ColorFamily::Brown : ColorFamily::Yellow;
  if (h < 165.0f) return ColorFamily::Green;
  if (h < 200.0f) return ColorFamily::Teal;
  if (h < 255.0f) return ColorFamily::Blue;
  if (h < 290.0f) return ColorFamily::Purple;
  return ColorFamily::Pink;
}

// Looks at the first four colours, as color_families does; the two limits must stay equal, or the
// counts shown would differ from what the colour filter finds.
bool has_family(const Item& item, ColorFamily family) {
  if (!item.asset) return false;
  const auto& colors = item.asset->colors;
  for (size_t i = 0; i < colors.size() && i < 4; ++i)
    if (auto rgb = palette_color(colors, i); rgb && family_of(*rgb) == family) return true;
  return false;
}

// Each key is computed once, not at every comparison, which matters for lower-cased titles. Only
// keys are compared, never the pointers, so equal keys keep the order they came in.
template <typename T, typename Key>
void stable_sort_by_key(std::vector<const T*>& list, Key key) {
  using K = decltype(key(*list.front()));
  std::vector<std::pair<K, const T*>> keyed;
  keyed.reserve(list.size());
  for (const T* x : list) keyed.emplace_back(key(*x), x);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].second;
}

}  // namespace

bool item_visible(const Library& lib, const Item& item) {
  return visible_on(lib.board(item.board), item);
}

// A deleted item on a deleted board is not listed here, nor is it visible; one whose board is gone
// altogether does count as trash.
bool item_in_trash(const Library& lib, const Item& item) {
  if (!item.deletedAt) return false;
  const Board* board = lib.board(item.board);
  return !board || !board->deletedAt;
}

std::vector<const Item*> query_items(const Library& lib, const ItemQuery& query) {
  std::vector<std::string> terms;
  for (auto piece : text::split_white_space(query.search)) terms.push_back(text::lower(piece));

  // The cheap tests first, over every record; the records ahead are fetched while one is read.
  std::vector<const Item*> out;
  out.reserve(lib.items.size());
  lib.items.for_each_shard([&](std::span<const std::pair<Id, Cow<Item>>> entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (i + kLookAhead < entries.size()) __builtin_prefetch(&*entries[i + kLookAhead].second);
      const Item& item = *entries[i].second;
      // The board id is compared before the board is looked up, which spares the lookup for items
      // of other boards.
      if (query.board && *query.board != item.board) continue;
      if (!visible_on(lib.board(item.board), item)) continue;
      if (query.tag &&
          std::find(item.tagIds.begin(), item.tagIds.end(), *query.tag) == item.tagIds.end())
        continue;
      if (query.untagged && !item.tagIds.empty()) continue;
      if (query.color && !has_family(item, *query.color)) continue;
      out.push_back(&item);
    }
  });

  // Then the search text, only for the items left: the costly part, spread over the cores
  // when there is much to read.
  if (!terms.empty()) {
    // One char per item and not vector<bool>, whose packed bits would make threads write to the
    // same byte at the borders of their ranges.
    std::vector<char> keep(out.size(), 0);
    auto match_range = [&](size_t from, size_t to) {
      // Each range has its own buffer, reused from item to item.
      std::string search_text;
      for (size_t i = from; i < to; ++i) {
        // Two steps ahead: the record first, its texts once the record is at hand.
        if (i + 2 * kLookAhead < to) __builtin_prefetch(out[i + 2 * kLookAhead]);
        if (i + kLookAhead < to) {
          const Item& ahead = *out[i + kLookAhead];
          __builtin_prefetch(ahead.title.data());
          __builtin_prefetch(ahead.text.data());
          __builtin_prefetch(ahead.brief.data());
        }
        const Item& item = *out[i];
        build_search_text(search_text, item, *lib.board(item.board));
        // Every term must occur, but each may be found in a different field or tag.
        keep[i] = std::all_of(terms.begin(), terms.end(), [&](const std::string& t) {
          return search_text.find(t) != std::string::npos;
        });
      }
    };
    // With eight cores, 20000 items give two parts; 5000 give zero, raised to one, as is an
    // unknown core count reported as zero.
    const size_t parts = std::clamp<size_t>(
        std::min<size_t>(std::thread::hardware_concurrency(), out.size() / kItemsPerSearchThread),
        1, kMaxSearchThreads);
    if (parts == 1) {
      match_range(0, out.size());
    } else {
      // Rounded up so that no tail is lost: 24577 items in three parts give a step of 8193, and
      // the last range is cut at the end of the list. Rounded down, the last item would go
      // unsearched.
      const size_t step = (out.size() + parts - 1) / parts;
      parallel_for(parts, [&](size_t p) {
        match_range(std::min(out.size(), p * step), std::min(out.size(), (p + 1) * step));
      });
    }
    // Closes the gaps in place and in order; kept never runs ahead of i, so no unread entry is
    // overwritten.
    size_t kept = 0;
    for (size_t i = 0; i < out.size(); ++i)
      if (keep[i]) out[kept++] = out[i];
    out.resize(kept);
  }
  // Items with equal keys in id order: the library's map has no order of its own to keep, and
  // a list kept up to date from changes comes out the same.
  if (query.sort == SortOrder::Title) {
    stable_sort_by_key(
        out, [](const Item& i) { return std::pair(text::lower(display_title(i)), i.id); });
  } else {
    stable_sort_by_key(out, [order = query.sort](const Item& i) {
      return std::pair(sort_keys::numeric(i, order), i.id);
    });
  }
  return out;
}

// Unlike query_items, ids do not break ties here: items with equal keys stay in the order the
// caller gave.
void sort_items(std::vector<const Item*>& items, SortOrder order) {
  if (items.empty()) return;
  switch (order) {
    case SortOrder::Custom:
      stable_sort_by_key(items, [](const Item& i) {
        return std::pair(total_order(i.order), newer_first(i.createdAt));
      });
      break;
    case SortOrder::Newest:
      stable_sort_by_key(items, [](const Item& i) { return newer_first(i.createdAt); });
      break;
    case SortOrder::Oldest:
      stable_sort_by_key(items, [](const Item& i) { return i.createdAt; });
      break;
    case SortOrder::Title:
      stable_sort_by_key(items, [](const Item& i) { return text::lower(display_title(i)); });
      break;
    case SortOrder::Kind:
      stable_sort_by_key(items, [](const Item& i) {
        return std::pair(static_cast<int>(i.kind), newer_first(i.createdAt));
      });
      break;
  }
}

// Lists each family once, in the order of the item's colours. A colour that cannot be read is
// skipped but still uses up one of the four places.
std::vector<ColorFamily> color_families(const Item& item) {
  std::vector<ColorFamily> out;
  if (!item.asset) return out;
  const auto& colors = item.asset->colors;
  for (size_t i = 0; i < colors.size() && i < 4; ++i) {
    auto rgb = palette_color(colors, i);
    if (!rgb) continue;
    ColorFamily f = family_of(*rgb);
    if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  }
  return out;
}

// An item counts once in each of its families, so the counts can add up to more than the number of
// items. Families with no items are left out, and the rest follow the order of the enum values.
std::vector<std::pair<ColorFamily, size_t>> color_family_counts(const Library& lib,
                                                                const std::optional<Id>& board) {
  size_t counts[kColorFamilyCount] = {};
  for (const auto& [id, handle] : lib.items) {
    const Item& item = *handle;
    if (board && item.board != *board) continue;
    if (!item_visible(lib, item)) continue;
    for (ColorFamily f : color_families(item)) ++counts[static_cast<int>(f)];
  }
  std::vector<std::pair<ColorFamily, size_t>> out;
  for (int f = 0; f < kColorFamilyCount; ++f)
    if (counts[f] > 0) out.emplace_back(static_cast<ColorFamily>(f), counts[f]);
  return out;
}

std::vector<const Board*> sorted_boards(const Library& lib) {
  std::vector<const Board*> out;
  for (const auto& [id, handle] : lib.boards)
    if (!handle->deletedAt) out.push_back(&*handle);
  if (out.empty()) return out;
  // False sorts before true, so the negation puts favourites first; equal titles then go by the
  // earlier creation time.
  stable_sort_by_key(out, [](const Board& b) {
    return std::tuple(!b.favorite, text::lower(b.title), b.createdAt);
  });
  return out;
}

std::vector<const Board*> trashed_boards(const Library& lib) {
  std::vector<const Board*> out;
  for (const auto& [id, handle] : lib.boards)
    if (handle->deletedAt) out.push_back(&*handle);
  // Negating the time puts the latest deletion first; widening it beforehand keeps the negation of
  // a 64-bit value from overflowing. Only boards with a deletion time were collected, so it can be
  // read unchecked.
  if (!out.empty())
    stable_sort_by_key(out, [](const Board& b) { return -static_cast<__int128>(*b.deletedAt); });
  return out;
}

std::vector<const Item*> trashed_items(const Library& lib) {
  std::vector<const Item*> out;
  for (const auto& [id, handle] : lib.items)
    if (item_in_trash(lib, *handle)) out.push_back(&*handle);
  // Items deleted at the same time stay in the order the library's map gave them, as no id is part
  // of the key.
  if (!out.empty())
    stable_sort_by_key(out, [](const Item& i) { return -static_cast<__int128>(*i.deletedAt); });
  return out;
}

}  // namespace tessarine::query
