#pragma once
// The desktop's list of recently used files (the XBEL file that file choosers and file managers
// read, $XDG_DATA_HOME/recently-used.xbel): a file the program worked with is noted there with
// its type and this program as the one that used it. The file belongs to every program of the
// session, so it is changed only when it could be read whole, and written back atomically;
// entries of other programs stay as they were.

#include <QString>
#include <filesystem>

#include "tessarine/base/error.hpp"

namespace tessarine::platform {

// Where the list lives for this session.
std::filesystem::path recently_used_path();

// Notes `file` as used now by the application named `app_name` started as `exec`.
Status add_recent_document(const std::filesystem::path& file, const QString& app_name,
                           const QString& exec);

}  // namespace tessarine::platform
