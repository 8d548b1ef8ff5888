// Clicks on the cards of the rows view and reordering a board by dropping cards on a card.

#include <algorithm>

#include "board/board_controller.hpp"
#include "i18n/i18n.hpp"
#include "tessarine/board/reorder.hpp"
#include "tessarine/board/selection.hpp"

namespace tessarine {

void BoardController::on_grid_card_click(const Id& item, int click_count, PointerModifiers mods,
                                         bool from_mouse) {
  host_.focus_workspace();
  const JustifiedLayout* layout = layout_.get();
  const GridClickResult result =
      grid_card_click(host_.selection(), host_.selection_anchor(), layout ? &layout->ids : nullptr,
                      item, from_mouse ? click_count : 1, from_mouse ? mods : PointerModifiers{});
  if (result == GridClickResult::Open) {
    host_.open_item_editor(item);
    return;
  }
  host_.notify();
}

bool BoardController::grid_accepts_drop() const {
  return host_.view().is_board() && host_.search_text().empty();
}

void BoardController::reorder_on_drop(const Id& target, const ItemDrag& drag) {
  if (!host_.view().is_board()) return;
  if (std::find(drag.ids.begin(), drag.ids.end(), target) != drag.ids.end()) return;
  if (host_.sort() != SortOrder::Custom) {
    host_.sort() = SortOrder::Custom;
    host_.save_prefs();
  }
  (void)host_.history().step(std::string(ui_text(TextId::LabelReorder)),
                             [&] { return reorder_before(host_.library(), target, drag.ids); });
}

}  // namespace tessarine
