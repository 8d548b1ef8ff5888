#include "store/library_location.hpp"

#include <sys/stat.h>

#include "tessarine/library/store/paths.hpp"

namespace tessarine::app {

namespace fs = std::filesystem;

fs::path default_library_folder(const fs::path& data_dir) { return data_dir / "Tessarine Library"; }

void set_library_location(Prefs& prefs, const fs::path& folder, const fs::path& default_folder) {
  if (store::same_path(folder, default_folder)) {
    prefs.libraryBookmark.reset();
    prefs.libraryPath.reset();
    return;
  }
  // A stored bookmark belongs to the folder it was made for; it is dropped with it.
  prefs.libraryBookmark.reset();
  prefs.libraryPath = folder;
}

std::optional<std::vector<uint8_t>> bookmark_data(const fs::path&) { return std::nullopt; }

fs::path resolve_library_location(Prefs& prefs, const fs::path& data_dir) {
  // A relative path would name a different folder for every working directory.
  if (prefs.libraryPath && prefs.libraryPath->is_absolute()) {
    struct stat st;
    if (::stat(prefs.libraryPath->c_str(), &st) == 0) return *prefs.libraryPath;
  }
  return default_library_folder(data_dir);
}

}  // namespace tessarine::app
