#pragma once
// Where the library folder is: remembered in the preferences by its path (absent for the
// default library, "Tessarine Library" in the data folder) and chosen once at start-up.
// This system has no security-scoped bookmarks: none is made, and a stored one is kept in the
// preferences but not used.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "store/prefs.hpp"

namespace tessarine::app {

std::filesystem::path default_library_folder(const std::filesystem::path& data_dir);

// Stores the folder the user switched to; the default folder (in any spelling) clears both keys.
void set_library_location(Prefs& prefs, const std::filesystem::path& folder,
                          const std::filesystem::path& default_folder);

// Bookmark data of a folder: never any on this system.
std::optional<std::vector<uint8_t>> bookmark_data(const std::filesystem::path& folder);

// The folder to open at start-up: the stored path when it is absolute and exists, else the
// default library folder.
std::filesystem::path resolve_library_location(Prefs& prefs, const std::filesystem::path& data_dir);

}  // namespace tessarine::app
