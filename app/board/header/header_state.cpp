/*
 * Gathers the header's state by value, in one of three shapes. A board that is found fills in
 * title, layout, tags and colours; a board id that is not found leaves title and layout empty and
 * both filter rows off; All Items gets its fixed title and the colours, without tags.
 */
#include "board/header/header_state.hpp"

#include <algorithm>

#include "board/board_controller.hpp"
#include "board/canvas_ops.hpp"
#include "board/header/header_texts.hpp"
#include "i18n/i18n.hpp"
#include "tessarine/library/edits/edits.hpp"

namespace tessarine::app {

HeaderState header_state(const BoardController& board_controller) {
  const BoardSource& source = board_controller.source();
  HeaderState s;
  s.language = current_language();
  const board::MainView& view = source.view();
  const Library& lib = source.library();
  s.board_mode = view.is_board();
  const Board* board = s.board_mode ? edits::find_board(lib, view.board) : nullptr;
  if (s.board_mode) s.board = view.board;
  if (board) {
    s.layout = board->layout;
    s.title = board->title;
    s.emoji = board->emoji;
    // A stored but empty emoji counts as none.
    if (s.emoji && s.emoji->empty()) s.emoji.reset();
  } else if (!s.board_mode) {
    s.title = std::string(ui_text(TextId::AllItems));
  }
  const board::JustifiedLayout* cache = board_controller.layout();
  // Counts the items in the list layout; with no layout yet the count is 0.
  s.count = item_count_text(cache ? cache->ids.size() : 0, source.search_text());
  // canvas() reads s.layout, so this must come after the board's layout is copied.
  if (s.canvas()) s.zoom = zoom_percent_text(board_view(source, view.board));
  s.sort = source.sort();

  s.tag_filter = source.tag_filter();
  if (board) {
    s.tag_row = true;
    const auto& tag_counts = source.item_index().tag_counts(board->id);
    for (const Tag* tag : sorted_tags(board->tags)) {
      // A tag that no item carries may have no entry, and then shows 0.
      auto it = tag_counts.find(tag->id);
      s.tags.push_back({tag->id, tag->title, tag->color, it == tag_counts.end() ? 0 : it->second,
                        s.tag_filter == board::TagFilter::tag_filter(tag->id)});
    }
  }

  // A board that is not found shows no filter row at all.
  if (board || !s.board_mode) {
    // When no colour is chosen the empty optional equals no family, so no swatch is marked.
    const std::optional<query::ColorFamily> chosen = source.colour_filter();
    for (const auto& [family, n] : source.item_index().colour_counts(view.board_id()))
      s.colours.push_back({family, n, chosen == family});
    s.backlog = source.enrich_book().colour_backlog;
    // The row also shows while pictures still wait, even before a first colour is known.
    s.colour_row = !s.colours.empty() || s.backlog > 0;
  }
  return s;
}

}  // namespace tessarine::app
