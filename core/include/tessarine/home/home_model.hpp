#pragma once
// What the boards home shows, without drawing it: the sections and their boards, the width of
// the cards for a content width, the height of a card, and for each board its live item count
// and the item whose picture its card shows.

#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tessarine/library/model/model.hpp"

namespace tessarine::home {

enum class HomeSectionKind { Starred, All, Matching };

struct HomeSection {
  HomeSectionKind kind;
  std::vector<const Board*> boards;  // the library's records: valid until it changes
};

// The boards of `sorted_boards` whose lower-cased title contains the lower-cased search text;
// "Starred" (only without a search text, when a favourite passes), then "All" or "Matching".
// Empty when no board passes.
std::vector<HomeSection> home_sections(const Library& library, std::string_view search);

struct BoardColumns {
  int columns = 1;
  float card_width = 0;
};
// The columns and card width for the content width; cards are 20 apart, 32 + 44 of margins.
BoardColumns board_columns(float content_width);

// The picture frame's height inside a card of width w.
float board_picture_height(float card_width);

struct BoardCardFacts {
  size_t live_items = 0;
  std::optional<Item> preview;  // a copy, taken when the facts are made
};
using BoardFactsMap = std::unordered_map<Id, BoardCardFacts, IdHash>;

// Whether `a` comes before `b` in the order a board card's preview is chosen by: manual order
// (order ascending), then newer first, then by id.
bool preview_comes_before(const Item& a, const Item& b);

// One pass over the items: each board's live items, and its preview item: in manual order (order
// ascending, then newer first), the first image with an asset, else the first item of any kind
// with an asset.
BoardFactsMap board_card_facts(const Library& library);

}  // namespace tessarine::home
