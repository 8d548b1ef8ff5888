#pragma once
// What the views show: the item query (search, board, tag, untagged, colour family, order),
// visibility and the two trash lists, colour families and their counts, and board order.
// Everything here reads a Library and changes nothing.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tessarine/library/model/model.hpp"

namespace tessarine::query {

enum class SortOrder { Custom, Newest, Oldest, Title, Kind };

enum class ColorFamily {
  Red,
  Orange,
  Yellow,
  Green,
  Teal,
  Blue,
  Purple,
  Pink,
  Brown,
  Black,
  Gray,
  White
};
constexpr int kColorFamilyCount = 12;

struct ItemQuery {
  std::string search{};  // white-space separated terms, all must match
  std::optional<Id> board{};
  std::optional<Id> tag{};
  bool untagged = false;
  std::optional<ColorFamily> color{};
  SortOrder sort = SortOrder::Custom;
};

// Not in the trash, and its board exists and is not in the trash.
bool item_visible(const Library& lib, const Item& item);
// Deleted, and its board is missing or not in the trash.
bool item_in_trash(const Library& lib, const Item& item);

// The matching items, sorted; items with equal keys in id order. The pointers are the library's
// records: valid until it changes.
std::vector<const Item*> query_items(const Library& lib, const ItemQuery& query);
// Stable: items with equal keys keep the order they were given in.
void sort_items(std::vector<const Item*>& items, SortOrder order);

// Families of the asset's first four palette colours, without repeats, in order of appearance.
std::vector<ColorFamily> color_families(const Item& item);
// Counts over the visible items (of one board, or of all); only families with a count above 0,
// in family order.
std::vector<std::pair<ColorFamily, size_t>> color_family_counts(const Library& lib,
                                                                const std::optional<Id>& board);

// Boards not in the trash: favourites first, then by lower-cased title, then older first.
std::vector<const Board*> sorted_boards(const Library& lib);
// Most recently deleted first.
std::vector<const Board*> trashed_boards(const Library& lib);
std::vector<const Item*> trashed_items(const Library& lib);

}  // namespace tessarine::query
