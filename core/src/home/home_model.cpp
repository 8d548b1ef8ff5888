/*
 * Prepares the data of the home page: which boards appear in which section, how many columns they
 * get and what each card shows. home_sections filters the sorted boards by title, board_columns
 * fits cards into the width, and board_card_facts goes over the items once to collect live counts
 * and previews.
 */
#include "tessarine/home/home_model.hpp"

#include <cmath>

#include "tessarine/library/query/query.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine::home {

std::vector<HomeSection> home_sections(const Library& library, std::string_view search) {
  const std::string needle = text::lower(search);
  std::vector<const Board*> passing;
  for (const Board* board : query::sorted_boards(library)) {
    if (needle.empty() || text::lower(board->title).find(needle) != std::string::npos) {
      passing.push_back(board);
    }
  }
  std::vector<HomeSection> sections;
  if (passing.empty()) return sections;
  // Starred boards are listed here and again in the full section below; a search leaves this
  // section out.
  if (search.empty()) {
    HomeSection starred{HomeSectionKind::Starred, {}};
    for (const Board* board : passing) {
      if (board->favorite) starred.boards.push_back(board);
    }
    if (!starred.boards.empty()) sections.push_back(std::move(starred));
  }
  // passing is moved away here, so the starred loop has to come first.
  sections.push_back(
      {search.empty() ? HomeSectionKind::All : HomeSectionKind::Matching, std::move(passing)});
  return sections;
}

BoardColumns board_columns(float content_width) {
  const float available = std::max(content_width - 64.0f - 12.0f, 220.0f);
  // n columns need n * 220 + (n - 1) * 20, hence the division by 240. For a content width of 1000,
  // available is 924, which gives 3 columns of (924 - 40) / 3, floored to 294.
  const int columns = std::max(1, static_cast<int>(std::floor((available + 20.0f) / 240.0f)));
  const float width = std::floor((available - static_cast<float>(columns - 1) * 20.0f) /
                                 static_cast<float>(columns));
  return {columns, width};
}

float board_picture_height(float card_width) { return std::floor((card_width - 16.0f) * 0.68f); }

bool preview_comes_before(const Item& a, const Item& b) {
  if (a.order != b.order) return a.order < b.order;
  if (a.createdAt != b.createdAt) return a.createdAt > b.createdAt;
  // The id as last tie-break makes the choice independent of the order in which items are visited.
  return a.id < b.id;
}

namespace {

struct Candidates {
  size_t live = 0;
  const Item* image = nullptr;
  const Item* any = nullptr;
};

}  // namespace

BoardFactsMap board_card_facts(const Library& library) {
  std::unordered_map<Id, Candidates, IdHash> found;
  for (const auto& [id, cow] : library.items) {
    const Item& item = *cow;
    if (item.in_trash()) continue;
    // The entry is made only for a live item, so boards without one are absent from the result.
    Candidates& c = found[item.board];
    ++c.live;
    if (!item.asset) continue;
    if (!c.any || preview_comes_before(item, *c.any)) c.any = &item;
    if (item.kind == ItemKind::Image && (!c.image || preview_comes_before(item, *c.image)))
      c.image = &item;
  }
  BoardFactsMap facts;
  for (const auto& [board, c] : found) {
    BoardCardFacts f;
    f.live_items = c.live;
    // An image beats any other asset, even one that sorts before it.
    if (const Item* chosen = c.image ? c.image : c.any) f.preview = *chosen;
    facts.emplace(board, std::move(f));
  }
  return facts;
}

}  // namespace tessarine::home
