#pragma once
// Reading the library's own record files whole, when the folder may hold anything a shared or
// synced folder can bring: only regular files are read (a link counts when it leads to one),
// their size is checked against a cap before any byte is read, and a failed allocation becomes
// that file's error instead of ending the process.

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "tessarine/base/error.hpp"

namespace tessarine::store {

// Far above any record the program writes (a note of a few megabytes is already rare), and
// far below what would strain the machine when many such files are read at once.
inline constexpr size_t kMaxRecordFileBytes = size_t{64} << 20;

// Reads the open file `fd`, whose metadata is `st`, into `out`. Refused: anything but a
// regular file, and a file larger than `max_bytes`. Reading stops at the size `st` gave, so
// the bytes are those its stamp describes. Errors are the cause without a context.
Status read_open_file(int fd, const struct stat& st, size_t max_bytes, std::string& out);

// The same for a path: opened without blocking (a FIFO cannot hold the caller), links followed.
Result<std::string> read_regular_file(const std::filesystem::path& path,
                                      size_t max_bytes = kMaxRecordFileBytes);

}  // namespace tessarine::store
