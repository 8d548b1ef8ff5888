#include "main_window/window_actions.hpp"

#include <QLineEdit>

#include "board/board_body.hpp"
#include "board/board_controller.hpp"
#include "main_window/window_host.hpp"
#include "main_window/workspace_view.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

void escape(Workspace& ws) {
  if (ws.detail()) {
    if (!ws.close_detail()) return;  // its typed texts could not be saved: it stays
    ws.focus_content();
  } else if (!ws.view_state().search_text().empty()) {
    if (ws.search_input()) ws.search_input()->clear();
    ws.view_state().set_search_text({});
  } else {
    ws.selection().clear_ids();
  }
  ws.notify();
}

void select_all(WorkspaceView& view) {
  Workspace* ws = view.workspace();
  if (!ws) return;
  if (!ws->view_state().view().shows_items()) return;
  // The list as the shown view has it now, even when the last frame is older than the search
  // text or a change of the library.
  view.board_body()->sync(float(view.content()->width()), float(view.content()->height()));
  const board::JustifiedLayout* list = view.board_body()->controller().layout();
  ws->selection().set(list ? list->ids : std::vector<Id>{});
  ws->notify();
}

void open_selection(Workspace& ws) {
  if (ws.selection().empty()) return;
  emit ws.item_editor_requested(ws.selection().ids().front());
}

void toggle_canvas(WorkspaceView& view) {
  Workspace* ws = view.workspace();
  if (!ws || !ws->view_state().view().is_board()) return;
  const BoardLayout next = ws->canvas_board() ? BoardLayout::Grid : BoardLayout::Canvas;
  view.board_body()->controller().set_board_layout(ws->view_state().view().board, next);
}

}  // namespace tessarine::app
