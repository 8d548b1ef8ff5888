#include "tessarine/export/sheet_job.hpp"

namespace tessarine {

const char* sheet_extension(SheetFormat format) {
  return format == SheetFormat::Pdf ? "pdf" : "png";
}

}  // namespace tessarine
