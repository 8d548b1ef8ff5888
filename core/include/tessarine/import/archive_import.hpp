#pragma once
// Board archives (".moodboard"), library archives (".tessarinelib") and library folders: laid
// out like the library folder itself, imported under new ids.

#include <filesystem>
#include <unordered_map>
#include <vector>

#include "tessarine/base/error.hpp"
#include "tessarine/import/report.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::import {

// A board folder (with "board.json" at its top) or a folder with "boards" of board folders.
Result<ImportReport> import_boards_folder(Library& library, const std::filesystem::path& folder);

// One board folder, counted into `report`.
Status import_board_folder(Library& library, const std::filesystem::path& folder,
                           ImportReport& report);

using TagIdMap = std::unordered_map<Id, Id, IdHash>;
// The new ids of the old ones, in order, without the unmapped ones.
std::vector<Id> map_tag_ids(const std::vector<Id>& ids, const TagIdMap& map);

// Paths ordered component by component, each compared byte-wise.
void sort_paths(std::vector<std::filesystem::path>& paths);

}  // namespace tessarine::import
