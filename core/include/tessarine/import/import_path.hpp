#pragma once
// The one entry of every import: looks at what the chosen path is and hands it to the importer
// of that kind. Runs on a background thread on a copy of the library; touches nothing but that
// copy, the library folder and the paths it reads.

#include <filesystem>

#include "tessarine/base/error.hpp"
#include "tessarine/import/report.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::import {

Result<ImportReport> import_path(Library& library, const std::filesystem::path& path);

}  // namespace tessarine::import
