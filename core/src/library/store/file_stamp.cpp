/*
 * Reduces a file's stat result to its length and modification time, so that a later stat can show
 * whether the file changed.
 */
#include "tessarine/library/store/file_stamp.hpp"

namespace tessarine::store {

Stamp stamp_from_stat(const struct stat& st) {
  Stamp s;
  s.len = static_cast<uint64_t>(st.st_size);
  // A time before the epoch leaves mtime_ns at its default; 2 s and 5 ns give 2000000005.
  if (st.st_mtim.tv_sec >= 0 && st.st_mtim.tv_nsec >= 0) {
    s.mtime_ns =
        static_cast<u128>(st.st_mtim.tv_sec) * 1000000000u + static_cast<u128>(st.st_mtim.tv_nsec);
  }
  return s;
}

std::optional<Stamp> file_stamp(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return stamp_from_stat(st);
}

}  // namespace tessarine::store
