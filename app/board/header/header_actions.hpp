#pragma once
// What the header's sort menu and filter controls change on the workspace.

#include <optional>

#include "tessarine/board/main_view.hpp"
#include "tessarine/library/query.hpp"

namespace tessarine {

class Workspace;

// The chosen sort order, written to the preferences file at once; selection, filters and
// search stay.
void set_sort(Workspace& workspace, SortOrder order);

// All and Untagged choose themselves; a tag's chip chooses the tag, or All when it is the
// chosen one already. The selection stays.
void set_tag_filter(Workspace& workspace, const TagFilter& chosen);

// The family, or no colour filter when it is the chosen one already; empties the selection.
void toggle_colour_filter(Workspace& workspace, ColorFamily family);

}  // namespace tessarine
