// Switching the shown view, closing the open item, and the content's keyboard focus.

#include <QWidget>

#include "store/prefs.hpp"
#include "tessarine/detail/detail_edits.hpp"
#include "ui/focus_home.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

Status DetailView::commit_unsaved(Workspace& ws) {
  const detail::DetailEdits edits = read_detail_inputs();
  const Item* item = ws.library().item(edits.item_id);
  if (!item || !detail::inputs_differ(*item, edits)) return {};
  return ws.save_item_edits(edits);
}

Status Workspace::save_open_item() {
  if (!detail_) return {};
  return detail_->commit_unsaved(*this);
}

bool Workspace::save_detail_edits() { return save_open_item().ok(); }

bool Workspace::close_detail() {
  // Typed text is never dropped: the view stays until what it holds is on disk.
  if (!save_detail_edits()) return false;
  QPointer<DetailView> closing = take_detail();
  if (!closing) return true;
  closing->hide();
  closing->deleteLater();
  return true;
}

void Workspace::set_view(const board::MainView& next) {
  if (!close_detail()) return;
  if (!(next == view_state_->view())) {
    view_state_->set_view(next);
    view_state_->set_tag_filter(board::TagFilter::all());
    view_state_->set_colour_filter(std::nullopt);
    selection_->clear();
    emit view_switched();
    open_library_.change_prefs([&](Prefs& prefs) { prefs.lastBoard = next.board_id(); });
  }
  emit canvas_items_to_place(std::nullopt);
  focus_content();
  notify();
}

void Workspace::focus_content() {
  if (focus_) focus_->go_home();
}

}  // namespace tessarine::app
