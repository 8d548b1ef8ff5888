#pragma once
// Files of an archive being built in its own fresh "-partial" folder. Nothing else sees that
// folder until it is renamed into place, so files are written plainly (no temporary file and
// flush per file) and the whole tree is flushed once before the rename.

#include <filesystem>
#include <string_view>

#include "tessarine/base/error.hpp"

namespace tessarine::exporting {

// Creates `path` (which must not exist) with `bytes`.
Status write_new_file(const std::filesystem::path& path, std::string_view bytes);

// Flushes everything written below `folder` to stable storage. A file system that cannot flush
// at all is accepted; an I/O, space or quota error fails.
Status flush_tree(const std::filesystem::path& folder);

}  // namespace tessarine::exporting
