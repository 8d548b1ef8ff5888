/*
 * Refuses a job without a usable size or a destination without a file name before anything touches
 * the disk. The chosen drawer then writes through the descriptor of a temporary file, which
 * reaches move_into_place only if both drawing and closing succeeded.
 */
#include "write_sheet.hpp"

#include <unistd.h>

#include <cmath>

#include "sheet_formats.hpp"
#include "sheet_output.hpp"

namespace tessarine::sheet {

namespace {

// Infinity would pass a bare v > 0, so isfinite has to rule it out.
bool finite_positive(float v) { return std::isfinite(v) && v > 0; }

Status check_size(const exporting::SheetLayout& layout) {
  if (const auto* canvas = std::get_if<exporting::SheetCanvas>(&layout)) {
    if (!finite_positive(canvas->width) || !finite_positive(canvas->height)) {
      return Error("the sheet has no size");
    }
  } else if (!finite_positive(std::get<exporting::SheetRows>(layout).width)) {
    return Error("the sheet has no width");
  }
  return {};
}

}  // namespace

Status write_sheet(const exporting::SheetJob& job, const std::filesystem::path& destination,
                   exporting::SheetFormat format) {
  if (auto st = check_size(job.layout); !st) return st;
  if (!destination.has_filename()) return Error("the output path has no file name");
  auto temp = create_sheet_temp(destination);
  if (!temp) return std::move(temp).error();

  Status drawn = format == exporting::SheetFormat::Pdf ? draw_pdf_sheet(job, temp->fd)
                                                       : draw_png_sheet(job, temp->fd);
  // Closes on failure too, but an earlier drawing error is kept in preference to the closing one.
  if (::close(temp->fd) != 0 && drawn)
    drawn = Error::from_errno(errno).context("closing the sheet");
  if (!drawn) {
    ::unlink(temp->path.c_str());
    return drawn;
  }
  return move_into_place(temp->path, destination);
}

}  // namespace tessarine::sheet
