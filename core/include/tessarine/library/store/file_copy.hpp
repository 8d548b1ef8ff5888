#pragma once
// Copies that are never seen half-done: a file goes through a hidden temporary file beside its
// destination, is flushed to stable storage and then renamed over it. Also the folder copy
// used by exports.

#include <cstdint>
#include <filesystem>
#include <span>

#include "tessarine/base/error.hpp"

namespace tessarine::store {

// Copies the file `from` (links followed) to `to`, creating `to`'s folder when missing.
Status copy_via_temp(const std::filesystem::path& from, const std::filesystem::path& to);

// The same from a file already open for reading (read from its start, whatever its position);
// `from` names it in messages. Gives the size of the written file.
Result<uint64_t> copy_fd_via_temp(int from_fd, const std::filesystem::path& from,
                                  const std::filesystem::path& to);

// Copies the folder `from` into `to`: names beginning with "." are left out, sub-folders are
// copied recursively, anything else (a link included) as the file it leads to. Stops at the
// first failure, leaving what was copied.
Status copy_dir_recursive(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace tessarine::store
