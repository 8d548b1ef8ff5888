// Switching the shown view.

#include "workspace/detail_texts.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

void Workspace::set_view(const MainView& next) {
  if (detail) {
    // Leaving the view saves what was typed, as closing the detail view does.
    const DetailEdits edits = detail->read_detail_inputs();
    const Item* item = library.item(edits.item_id);
    DetailView* closing = detail;
    detail = nullptr;
    // The link is not compared: an edit of it alone that the view has not committed is dropped.
    const bool differ = item && (trimmed(edits.title) != item->title || edits.notes != item->text ||
                                 edits.description != item->brief);
    if (differ) (void)save_item_edits(edits);
    closing->deleteLater();
  }
  if (!(next == view)) {
    view = next;
    tag_filter = TagFilter::all();
    colour_filter.reset();
    canvas_drag = CanvasDrag{};
    selection.clear();
    selection_anchor.reset();
    grid_scroll = 0;
    prefs.lastBoard = next.board_id();
    prefs_dirty = true;
  }
  if (hooks.place_new_canvas_items) hooks.place_new_canvas_items(*this);
  notify();
}

}  // namespace tessarine
