#pragma once
// The application's own folders: the data folder (preferences, the default library) and the
// cache folder (the library snapshot, thumbnails). Neither is created here; each comes into
// being with the first file written below it.

#include <filesystem>

namespace tessarine::app {

struct AppDirs {
  std::filesystem::path data;
  std::filesystem::path cache;
};

// TESSARINE_HOME, when set at all (even empty), holds "data" and "cache". Otherwise the XDG
// folders: $XDG_DATA_HOME/Tessarine (default ~/.local/share/Tessarine) and
// $XDG_CACHE_HOME/Tessarine (default ~/.cache/Tessarine). Without any home folder both are
// the temporary folder's "Tessarine". Never fails.
AppDirs app_dirs();

}  // namespace tessarine::app
