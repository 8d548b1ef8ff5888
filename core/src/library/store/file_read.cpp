/*
 * Reads a regular file whole into a string, with a limit on its size. read_regular_file opens the
 * path and takes metadata from the descriptor, and read_open_file checks type and size before it
 * reads.
 */
#include "tessarine/library/store/file_read.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "tessarine/base/format.hpp"
#include "tessarine/base/unique_fd.hpp"

namespace tessarine::store {

namespace {

// 3145728 becomes "3 MiB", while 1500000 stays "1500000 bytes" so that no limit is rounded.
std::string size_text(size_t bytes) {
  if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0)
    return strfmt("{} MiB", bytes >> 20);
  return strfmt("{} bytes", bytes);
}

}  // namespace

Status read_open_file(int fd, const struct stat& st, size_t max_bytes, std::string& out) {
  out.clear();
  if (S_ISDIR(st.st_mode)) return Error::from_errno(EISDIR);
  if (!S_ISREG(st.st_mode)) return Error("not a regular file");
  // A file of exactly max_bytes is accepted.
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > max_bytes)
    return Error(strfmt("the file is larger than {}", size_text(max_bytes)));
  const size_t size = static_cast<size_t>(st.st_size);
  try {
    out.resize(size);
  } catch (const std::bad_alloc&) {
    return Error(strfmt("no memory for {} bytes", size));
  }
  // The size from the metadata is the bound: bytes appended later are not read, and a file that
  // shrank gives a shorter string.
  size_t len = 0;
  while (len < size) {
    ssize_t n = ::read(fd, out.data() + len, size - len);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      out.clear();
      return Error::from_errno(err);
    }
    if (n == 0) break;  // shrunk since its metadata was read
    len += static_cast<size_t>(n);
  }
  out.resize(len);
  return {};
}

Result<std::string> read_regular_file(const std::filesystem::path& path, size_t max_bytes) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang before its type could be
  // refused; O_NOCTTY keeps a terminal from becoming the controlling one.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return Error::from_errno(errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Error::from_errno(errno);
  std::string out;
  if (Status s = read_open_file(fd.get(), st, max_bytes, out); !s) return std::move(s).error();
  return out;
}

}  // namespace tessarine::store
