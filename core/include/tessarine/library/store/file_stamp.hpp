#pragma once
// The stamp of a file (size and modification time): equal stamps mean the file is as the
// program last read or wrote it.

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "tessarine/library/model/model.hpp"

namespace tessarine::store {

// Follows symbolic links. None when the metadata cannot be read (missing, not accessible).
std::optional<Stamp> file_stamp(const std::filesystem::path& path);

// The stamp given by metadata already at hand; a modification time before 1970 gives 0.
Stamp stamp_from_stat(const struct stat& st);

}  // namespace tessarine::store
