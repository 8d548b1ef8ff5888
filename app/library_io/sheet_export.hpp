#pragma once
// The window's side of Export Sheet as PDF / PNG: the job frozen from what the window shows, the
// save panel in the Downloads folder, the drawing in the background under a busy status, and
// the notice at the end.

#include <filesystem>
#include <optional>
#include <string>

#include "library_io/transfer_panels.hpp"
#include "tessarine/base/error.hpp"
#include "tessarine/export/sheet_job.hpp"

namespace tessarine::app {

class Workspace;

// The sheet of the shown board or of all items, from the window's current item layout; none
// when no such view shows at least one item.
std::optional<exporting::SheetJob> shown_sheet_job(const Workspace& workspace);

void export_sheet(Workspace& workspace, exporting::SheetFormat format,
                  const TransferPanels& panels);

// After the panel: writes the job to the chosen path (given the format's extension) in the
// background.
void write_sheet_export(Workspace& workspace, exporting::SheetJob job,
                        const std::filesystem::path& chosen, exporting::SheetFormat format,
                        const TransferPanels& panels);

void finish_sheet_export(Workspace& workspace, const std::string& title, const Status& result,
                         const std::filesystem::path& destination, const TransferPanels& panels);

}  // namespace tessarine::app
