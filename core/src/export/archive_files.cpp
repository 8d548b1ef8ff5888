/*
 * Creates files that must not exist yet and makes a whole folder of them durable with a single
 * flush. Writing a file does not sync it, so flush_tree has to come after the last write_new_file.
 * Failures come back as the errno of the call that failed.
 */
#include "tessarine/export/archive_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "tessarine/library/store/atomic_write.hpp"

namespace tessarine::exporting {

namespace {

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Status write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  Fd f;
  // O_EXCL fails on an existing path and O_NOFOLLOW on a symlink, so nothing already there is
  // overwritten.
  f.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (f.fd < 0) return Error::from_errno(errno);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(f.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error::from_errno(errno);
    }
    done += static_cast<size_t>(n);
  }
  // The guard gives up the descriptor first, so its destructor cannot close it a second time.
  int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0 && errno != EINTR) return Error::from_errno(errno);
  return {};
}

Status flush_tree(const std::filesystem::path& folder) {
  Fd f;
  f.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (f.fd < 0) return Error::from_errno(errno);
  // One flush of the file system that holds the folder instead of one per file.
  if (::syncfs(f.fd) != 0 && store::flush_error_fails_write(errno)) return Error::from_errno(errno);
  return {};
}

}  // namespace tessarine::exporting
