#pragma once
// Board archives (".moodboard") and library archives (".tessarinelib"): built in a sibling
// "-partial" folder and moved to the chosen name by one rename that never replaces anything,
// so the chosen name never holds a half-written archive.

#include <filesystem>
#include <string_view>

#include "tessarine/base/error.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::exporting {

// The path with the extension of its last component set to `ext` (unchanged when it already is
// exactly that).
std::filesystem::path ensure_extension(const std::filesystem::path& path, std::string_view ext);

// Writes one board (out of the trash) with its items not in the trash and their asset files in
// the board-archive layout into `folder`.
Status export_board_folder(const Library& library, const Id& board,
                           const std::filesystem::path& folder);

// The board as "{chosen}.moodboard"; gives the destination written.
Result<std::filesystem::path> export_board_package(const Library& library, const Id& board,
                                                   const std::filesystem::path& chosen);

struct LibraryExport {
  std::filesystem::path destination;
  size_t boards = 0;
};
// Every board not in the trash as "{chosen}.tessarinelib".
Result<LibraryExport> export_library_package(const Library& library,
                                             const std::filesystem::path& chosen);

}  // namespace tessarine::exporting
