#pragma once
// Drawing a whole sheet into an open file: a PDF document or a PNG picture.

#include "tessarine/base/error.hpp"
#include "tessarine/export/sheet_job.hpp"

namespace tessarine::sheet {

Status draw_pdf_sheet(const exporting::SheetJob& job, int fd);
Status draw_png_sheet(const exporting::SheetJob& job, int fd);

}  // namespace tessarine::sheet
