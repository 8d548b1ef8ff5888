#pragma once
// Renders a sheet job to a PDF document or a PNG picture at the destination. Runs in the
// background: it reads the job alone, never the library.

#include <filesystem>

#include "tessarine/base/error.hpp"
#include "tessarine/export/sheet_job.hpp"

namespace tessarine::sheet {

// The sheet is drawn into a hidden temporary file, which then replaces the destination; the
// destination is never left half written and no temporary file stays behind. Needs a
// QGuiApplication (fonts).
Status write_sheet(const exporting::SheetJob& job, const std::filesystem::path& destination,
                   exporting::SheetFormat format);

}  // namespace tessarine::sheet
