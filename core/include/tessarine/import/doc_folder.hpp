#pragma once
// Board-document folders: one board as "moodboard.json" with its files in "assets", alone or
// inside the "moodboards" folder of an old-format library. Read only; nothing writes them.

#include <filesystem>
#include <vector>

#include "tessarine/base/error.hpp"
#include "tessarine/import/report.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::import {

// Adds at most one board with its tags and items, all under new ids.
Result<ImportReport> import_doc_folder(Library& library, const std::filesystem::path& folder);

}  // namespace tessarine::import
