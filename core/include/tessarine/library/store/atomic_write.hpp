#pragma once
// The one way the program's files reach the disk: a hidden temporary file beside the target,
// flushed to stable storage, then renamed over the target. A reader sees the old file or the
// whole new one; a failed write leaves the target as it was.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "tessarine/base/error.hpp"
#include "tessarine/library/model/model.hpp"
#include "tessarine/library/store/file_read.hpp"

namespace tessarine::store {

Status write_atomic(const std::filesystem::path& target, std::string_view bytes);

// The same, giving the stamp of the written content, taken from the temporary file before the
// rename: a file another program puts in place right after the rename is never taken for ours.
// None when that metadata could not be read.
Result<std::optional<Stamp>> write_atomic_stamped(const std::filesystem::path& target,
                                                  std::string_view bytes);

// Takes the pieces of a file's content in order; an error it returns ends the write.
using PieceSink = std::function<Status(std::string_view piece)>;

// The same for content made piece by piece, so that a large file is never held whole: `produce`
// hands every piece to the sink it is given, in order, and returns an error (its own or the
// sink's) to fail the write, which then leaves the target as it was.
Result<std::optional<Stamp>> write_atomic_pieces(
    const std::filesystem::path& target, const std::function<Status(const PieceSink&)>& produce);

// Whether a flush that failed with `err` fails the write: a lost write or a full disk does; a
// file system that cannot flush at all (EINVAL, ENOTSUP) still holds the bytes and does not.
bool flush_error_fails_write(int err);

// The whole content of a regular file of at most kMaxRecordFileBytes. Errors are the cause
// without a context.
Result<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace tessarine::store
