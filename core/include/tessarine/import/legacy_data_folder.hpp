#pragma once
// The earlier version's data folder: "data.sqlite" with its pictures in "assets". The folder is
// never changed: the database is read in place only when that cannot write anything, and from
// a private copy otherwise (write-ahead log, hot journal, or a failed read-only open).

#include <filesystem>

#include "tessarine/base/error.hpp"
#include "tessarine/import/report.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::import {

Result<ImportReport> import_legacy_data_folder(Library& library,
                                               const std::filesystem::path& folder);

}  // namespace tessarine::import
