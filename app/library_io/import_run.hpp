#pragma once
// Imports started by the window: each runs in the background on its own copy of the library,
// and the copy, with everything the import added, later takes the place of the shown library.

#include <filesystem>

#include "tessarine/base/error.hpp"
#include "tessarine/import/report.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::app {

class Workspace;

// What a background import hands back: the copy it worked on and its report or error.
struct ImportOutcome {
  Library library;
  Result<import::ImportReport> result;
};

// Imports one archive, board file or folder in the background.
void start_import(Workspace& workspace, const std::filesystem::path& path);

// Imports the earlier version's data folder in the background; a folder without "data.sqlite"
// is refused with a notice before anything starts.
void import_earlier_library(Workspace& workspace, const std::filesystem::path& folder);

// Takes over a finished import. `stamps_at_start` are the shown library's file stamps when the
// import started: files the window wrote since are read again into the replacement.
void apply_import_result(Workspace& workspace, ImportOutcome outcome,
                         const StampMap& stamps_at_start);

}  // namespace tessarine::app
