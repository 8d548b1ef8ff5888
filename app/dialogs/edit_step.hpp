#pragma once
// One undoable change made from a dialog, a board card or the trash: the before-image, the
// change with its file writes, the step under its translated label, the library-changed pass,
// and an Error notice with the failure's whole chain of causes.

#include <functional>

#include "i18n/text_id.hpp"
#include "tessarine/base/error.hpp"

namespace tessarine {

class Workspace;

Status run_edit_step(Workspace& workspace, TextId label, const std::function<Status()>& change);

}  // namespace tessarine
