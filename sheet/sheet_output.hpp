#pragma once
// The file side of writing a sheet: a hidden temporary file to draw into, and moving the
// finished file to the chosen destination.

#include <filesystem>

#include "tessarine/base/error.hpp"

namespace tessarine::sheet {

struct SheetTempFile {
  std::filesystem::path path;
  int fd = -1;  // open for writing
};

// ".{name}.{pid}-{n}.tmp" in the destination's folder, else (with an unpredictable suffix, as
// the folder is shared) in the system's temporary folder. Never opens a file that exists.
Result<SheetTempFile> create_sheet_temp(const std::filesystem::path& destination);

// Renames the finished file onto the destination (which the user chose to replace); when that
// fails, copies it there instead. The temporary file is gone afterwards either way.
Status move_into_place(const std::filesystem::path& temp, const std::filesystem::path& destination);

// Flushes a written sheet to stable storage. A failure that means the data may be lost is an
// error; a file system that cannot flush at all is accepted.
Status flush_sheet_file(int fd);

}  // namespace tessarine::sheet
