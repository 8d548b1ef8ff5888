/*
 * Compares the choice with the view state's current filter to decide between setting and clearing
 * it, and notifies last, once every change is in place.
 */
#include "board/header/header_actions.hpp"

#include "workspace/workspace.hpp"

namespace tessarine {

void set_tag_filter(Workspace& ws, const TagFilter& chosen) {
  // The test on the kind keeps "All" and "Untagged" from toggling.
  if (chosen.kind == TagFilter::Kind::Tag && ws.view_state().tag_filter() == chosen)
    ws.view_state().set_tag_filter(TagFilter::all());
  else
    ws.view_state().set_tag_filter(chosen);
  ws.notify();
}

void toggle_colour_filter(Workspace& ws, ColorFamily family) {
  if (ws.view_state().colour_filter() == family)
    ws.view_state().set_colour_filter(std::nullopt);
  else
    ws.view_state().set_colour_filter(family);
  // Emptied before notify, so listeners find the new filter and the empty selection together.
  ws.selection().clear_ids();
  ws.notify();
}

}  // namespace tessarine
