/*
 * Maps a sheet format to its file extension, without the dot.
 */
#include "tessarine/export/sheet_job.hpp"

namespace tessarine::exporting {

const char* sheet_extension(SheetFormat format) {
  return format == SheetFormat::Pdf ? "pdf" : "png";
}

}  // namespace tessarine::exporting
