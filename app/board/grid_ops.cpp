#include "board/grid_ops.hpp"

#include <algorithm>

#include "i18n/i18n.hpp"
#include "tessarine/board/reorder.hpp"
#include "tessarine/board/selection.hpp"

namespace tessarine {

void on_grid_card_click(BoardHost& host, const Id& item, int click_count, PointerModifiers mods,
                        bool from_mouse) {
  host.focus_workspace();
  const auto& layout = host.layout_cache();
  const GridClickResult result =
      grid_card_click(host.selection(), host.selection_anchor(), layout ? &layout->ids : nullptr,
                      item, from_mouse ? click_count : 1, from_mouse ? mods : PointerModifiers{});
  if (result == GridClickResult::Open) {
    host.open_item_editor(item);
    return;
  }
  host.notify();
}

bool grid_accepts_drop(BoardHost& host) {
  return host.view().is_board() && host.search_text().empty();
}

void reorder_on_drop(BoardHost& host, const Id& target, const ItemDrag& drag) {
  if (!host.view().is_board()) return;
  if (std::find(drag.ids.begin(), drag.ids.end(), target) != drag.ids.end()) return;
  if (host.sort() != SortOrder::Custom) {
    host.sort() = SortOrder::Custom;
    host.save_prefs();
  }
  (void)host.history().step(std::string(ui_text(TextId::LabelReorder)),
                            [&] { return reorder_before(host.library(), target, drag.ids); });
}

}  // namespace tessarine
