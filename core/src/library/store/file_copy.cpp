#include "tessarine/library/store/file_copy.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

#include "tessarine/base/format.hpp"
#include "tessarine/base/id.hpp"
#include "tessarine/base/unique_fd.hpp"
#include "tessarine/base/utf8.hpp"
#include "tessarine/library/store/atomic_write.hpp"
#include "tessarine/library/store/file_names.hpp"

namespace tessarine::store {

namespace fs = std::filesystem;

namespace {

Error errno_error() { return Error::from_errno(errno); }

Error fs_error(const std::error_code& ec) { return Error::from_errno(ec.value()); }

struct TempTarget {
  fs::path target;
  fs::path temp;
};

// The destination's folder (created when missing) and a hidden, unpredictable name beside it.
Result<TempTarget> prepare(const fs::path& to) {
  auto parent = path_parent(to);
  if (!parent) return Error("path has no parent");
  if (!parent->empty()) {
    std::error_code ec;
    fs::create_directories(*parent, ec);
    if (ec) return fs_error(ec);
  }
  auto name = path_file_name(to);
  if (!name) return Error("path has no file name");
  std::string temp_name = strfmt(".{}.{}.tmp", utf8_lossy(*name), Id::random().str());
  return TempTarget{to, *parent / temp_name};
}

Status flush_to_disk(int fd) {
  for (;;) {
    if (::fsync(fd) == 0) return {};
    if (errno == EINTR) continue;
    if (flush_error_fails_write(errno)) return errno_error();
    return {};
  }
}

// Copies [from, to) of `in` to the same place in `out`.
Status copy_range(int in, int out, off_t from, off_t to, std::vector<uint8_t>& buf, off_t& end) {
  for (off_t pos = from; pos < to;) {
    const size_t want = static_cast<size_t>(std::min<off_t>(to - pos, off_t(buf.size())));
    ssize_t got = ::pread(in, buf.data(), want, pos);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno_error();
    if (got == 0) break;  // shrunk while copied
    for (ssize_t done = 0; done < got;) {
      ssize_t put = ::pwrite(out, buf.data() + done, static_cast<size_t>(got - done), pos + done);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return errno_error();
      done += put;
    }
    pos += got;
    end = std::max(end, pos);
  }
  return {};
}

// Copies the whole content of `from_fd` into a new temporary file, flushed and closed: its data
// where it has data, its holes left holes, so a sparse file costs what it holds. Gives the
// written size; removes the temporary file on failure.
Result<uint64_t> fill_temp(int from_fd, const fs::path& temp) {
  struct stat st {};
  if (::fstat(from_fd, &st) != 0) return errno_error();
  if (!S_ISREG(st.st_mode)) {
    return Error("the source path is neither a regular file nor a symlink to a regular file");
  }
  int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) return errno_error();

  auto fail = [&](Error e) -> Result<uint64_t> {
    ::close(out);
    ::unlink(temp.c_str());
    return e;
  };
  std::vector<uint8_t> buf(128 * 1024);
  const off_t size = st.st_size;
  off_t end = 0;
  for (off_t at = 0; at < size;) {
    off_t data = ::lseek(from_fd, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // only a hole is left
    if (data < 0) data = at;                // no hole support: everything is data
    off_t hole = ::lseek(from_fd, data, SEEK_HOLE);
    if (hole < 0 || hole > size) hole = size;
    if (hole <= data) break;
    if (Status s = copy_range(from_fd, out, data, hole, buf, end); !s) return fail(s.error());
    at = hole;
  }
  // Data that grew past the size taken at the start is copied as well.
  if (Status s = copy_range(from_fd, out, std::max(size, end), std::numeric_limits<off_t>::max(),
                            buf, end);
      !s) {
    return fail(s.error());
  }
  // A hole at the end is a length, not data: the file's length as it is now.
  struct stat now {};
  if (::fstat(from_fd, &now) != 0) return fail(errno_error());
  if (::ftruncate(out, std::max(end, now.st_size)) != 0) return fail(errno_error());
  if (Status s = flush_to_disk(out); !s) return fail(s.error());
  // The size of what was written, not of what the source claimed to hold beforehand.
  if (::fstat(out, &st) != 0) return fail(errno_error());
  ::close(out);
  return static_cast<uint64_t>(st.st_size);
}

Status rename_into_place(const TempTarget& t) {
  if (::rename(t.temp.c_str(), t.target.c_str()) != 0) {
    Error e = errno_error();
    ::unlink(t.temp.c_str());
    return e;
  }
  return {};
}

}  // namespace

Result<uint64_t> copy_fd_via_temp(int from_fd, const fs::path& from, const fs::path& to) {
  auto target = prepare(to);
  if (!target) return std::move(target).error();
  auto size = fill_temp(from_fd, target->temp);
  if (!size) return std::move(size).error().context(strfmt("copying {}", from));
  if (Status s = rename_into_place(*target); !s) return std::move(s).error();
  return *size;
}

Status copy_via_temp(const fs::path& from, const fs::path& to) {
  auto target = prepare(to);
  if (!target) return std::move(target).error();
  UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return errno_error().context(strfmt("copying {}", from));
  auto size = fill_temp(in.get(), target->temp);
  if (!size) return std::move(size).error().context(strfmt("copying {}", from));
  return rename_into_place(*target);
}

Status copy_dir_recursive(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) return fs_error(ec);
  fs::directory_iterator it(from, ec);
  if (ec) return fs_error(ec);
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return fs_error(ec);
    const fs::path& source = it->path();
    const fs::path name = source.filename();
    if (utf8_lossy(name.native()).starts_with(".")) continue;
    fs::file_status status = it->symlink_status(ec);
    if (ec) return fs_error(ec);
    if (fs::is_directory(status)) {
      if (Status s = copy_dir_recursive(source, to / name); !s) return s;
      continue;
    }
    fs::copy_file(source, to / name, fs::copy_options::overwrite_existing, ec);
    if (ec) return fs_error(ec).context(strfmt("copying {}", source));
  }
  if (ec) return fs_error(ec);
  return {};
}

}  // namespace tessarine::store
