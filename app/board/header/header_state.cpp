#include "board/header/header_state.hpp"

#include <algorithm>

#include "board/board_controller.hpp"
#include "board/canvas_ops.hpp"
#include "board/header/header_texts.hpp"
#include "i18n/i18n.hpp"
#include "tessarine/library/edits/edits.hpp"

namespace tessarine {

std::unordered_map<Id, size_t, IdHash> count_board_tags(const Library& lib, const Id& board) {
  std::unordered_map<Id, size_t, IdHash> counts;
  std::vector<Id> seen;
  for (const auto& [id, item] : lib.items) {
    if (item->board != board || item->deletedAt) continue;
    // An item that lists a tag twice still carries it once.
    seen.clear();
    for (const Id& tag : item->tagIds) {
      if (std::find(seen.begin(), seen.end(), tag) != seen.end()) continue;
      seen.push_back(tag);
      ++counts[tag];
    }
  }
  return counts;
}

const std::unordered_map<Id, size_t, IdHash>& HeaderCounts::tag_counts(const Library& lib,
                                                                       uint64_t revision,
                                                                       const Id& board) {
  const Key key{&lib, revision, board};
  if (tags_key_ != key) {
    tags_ = count_board_tags(lib, board);
    tags_key_ = key;
  }
  return tags_;
}

const std::vector<std::pair<ColorFamily, size_t>>& HeaderCounts::colour_counts(
    const Library& lib, uint64_t revision, const std::optional<Id>& board) {
  const Key key{&lib, revision, board};
  if (colours_key_ != key) {
    colours_ = color_family_counts(lib, board);
    colours_key_ = key;
  }
  return colours_;
}

HeaderState header_state(const BoardController& board_controller, HeaderCounts& counts) {
  const BoardSource& source = board_controller.source();
  HeaderState s;
  s.language = current_language();
  const MainView& view = source.view();
  const Library& lib = source.library();
  s.board_mode = view.is_board();
  const Board* board = s.board_mode ? find_board(lib, view.board) : nullptr;
  if (s.board_mode) s.board = view.board;
  if (board) {
    s.layout = board->layout;
    s.title = board->title;
    s.emoji = board->emoji;
    if (s.emoji && s.emoji->empty()) s.emoji.reset();
  } else if (!s.board_mode) {
    s.title = std::string(ui_text(TextId::AllItems));
  }
  const JustifiedLayout* cache = board_controller.layout();
  s.count = item_count_text(cache ? cache->ids.size() : 0, source.search_text());
  if (s.canvas()) s.zoom = zoom_percent_text(board_view(source, view.board));
  s.sort = source.sort();

  s.tag_filter = source.tag_filter();
  if (board) {
    s.tag_row = true;
    const auto& tag_counts = counts.tag_counts(lib, source.revision(), board->id);
    for (const Tag* tag : sorted_tags(board->tags)) {
      auto it = tag_counts.find(tag->id);
      s.tags.push_back({tag->id, tag->title, tag->color, it == tag_counts.end() ? 0 : it->second,
                        s.tag_filter == TagFilter::tag_filter(tag->id)});
    }
  }

  // A board that is not found shows no filter row at all.
  if (board || !s.board_mode) {
    const std::optional<ColorFamily> chosen = source.colour_filter();
    for (const auto& [family, n] : counts.colour_counts(lib, source.revision(), view.board_id()))
      s.colours.push_back({family, n, chosen == family});
    s.backlog = source.enrich_book().colour_backlog;
    s.colour_row = !s.colours.empty() || s.backlog > 0;
  }
  return s;
}

}  // namespace tessarine
