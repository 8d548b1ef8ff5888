#include "library_io/show_board.hpp"

#include "store/prefs.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

void show_board(Workspace& ws, const Id& board) {
  // The opened item's typed texts are kept; a failed save shows its own notice and keeps it open.
  if (!ws.close_detail()) return;
  board::MainView next = board::MainView::board_view(board);
  if (!(ws.view_state().view() == next)) {
    ws.view_state().set_view(next);
    ws.view_state().set_tag_filter(board::TagFilter::all());
    ws.view_state().set_colour_filter(std::nullopt);
    ws.selection().clear();
    emit ws.view_switched();
    ws.open_library().change_prefs([&](Prefs& prefs) { prefs.lastBoard = board; });
  }
  emit ws.canvas_items_to_place(std::nullopt);
  ws.notify();
}

}  // namespace tessarine::app
