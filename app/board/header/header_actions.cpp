#include "board/header/header_actions.hpp"

#include "store/prefs.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

void set_sort(Workspace& ws, SortOrder order) {
  ws.prefs.sort = order;
  save_prefs(ws.prefs, ws.data_dir);
  ws.notify();
}

void set_tag_filter(Workspace& ws, const TagFilter& chosen) {
  if (chosen.kind == TagFilter::Kind::Tag && ws.tag_filter == chosen)
    ws.tag_filter = TagFilter::all();
  else
    ws.tag_filter = chosen;
  ws.notify();
}

void toggle_colour_filter(Workspace& ws, ColorFamily family) {
  if (ws.colour_filter == family)
    ws.colour_filter.reset();
  else
    ws.colour_filter = family;
  ws.selection.clear();
  ws.notify();
}

}  // namespace tessarine
