#pragma once
// What the header's filter controls change on the workspace, for the header's owner.

#include <optional>

#include "tessarine/board/main_view.hpp"
#include "tessarine/library/query/query.hpp"

namespace tessarine {

class Workspace;

// All and Untagged choose themselves; a tag's chip chooses the tag, or All when it is the
// chosen one already. The selection stays.
void set_tag_filter(Workspace& workspace, const TagFilter& chosen);

// The family, or no colour filter when it is the chosen one already; empties the selection.
void toggle_colour_filter(Workspace& workspace, ColorFamily family);

}  // namespace tessarine
