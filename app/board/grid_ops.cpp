// Clicks on the cards of the rows view, the list's sort, and reordering a board by dropping
// cards on a card.

#include <algorithm>

#include "board/board_controller.hpp"
#include "tessarine/board/selection.hpp"

namespace tessarine::app {

void BoardController::on_grid_card_click(const Id& item, int click_count,
                                         board::PointerModifiers mods, bool from_mouse) {
  intents_.focus_content();
  const board::JustifiedLayout* layout = shown_.layout().get();
  // The selection and anchor are copied, worked on by the click and handed back through select(),
  // so the source is changed through the intents alone.
  std::vector<Id> selection = src_.selection();
  std::optional<Id> anchor = src_.selection_anchor();
  // A click not made by the mouse counts as one plain click: a count of 2 with Shift held is
  // passed on as 1 with no modifiers.
  const board::GridClickResult result = board::grid_card_click(
      selection, anchor, layout ? &layout->ids : nullptr, item, from_mouse ? click_count : 1,
      from_mouse ? mods : board::PointerModifiers{});
  intents_.select(std::move(selection), anchor);
  if (result == board::GridClickResult::Open) {
    intents_.open_item(item);
    return;
  }
  intents_.notify();
}

bool BoardController::grid_accepts_drop() const {
  return src_.view().is_board() && src_.search_text().empty();
}

void BoardController::choose_sort(query::SortOrder order) {
  intents_.set_sort(order);
  intents_.notify();
}

void BoardController::reorder_on_drop(const Id& target, const board::ItemDrag& drag) {
  if (!src_.view().is_board()) return;
  // Dropping cards on one of themselves changes nothing: ids {a, b} dropped on b return here,
  // before the sort could switch to Custom.
  if (std::find(drag.ids.begin(), drag.ids.end(), target) != drag.ids.end()) return;
  if (src_.sort() != query::SortOrder::Custom) intents_.set_sort(query::SortOrder::Custom);
  edits_.reorder_items(target, drag.ids);
}

}  // namespace tessarine::app
