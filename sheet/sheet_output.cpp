/*
 * Provides the file a sheet is drawn into and puts the finished file in its final place.
 * create_sheet_temp comes first and hands an open descriptor to the caller, since nothing here
 * closes it; once the sheet is written and flushed, move_into_place renames it, or copies it where
 * renaming fails. System calls interrupted by a signal are repeated in the reading, writing and
 * flushing helpers.
 */
#include "sheet_output.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "tessarine/base/format.hpp"

namespace tessarine::sheet {

namespace {

// Numbers the temporary files of the sheets this process writes.
std::atomic<uint32_t> g_sheet_counter{0};

std::string random_suffix() {
  uint64_t r = 0;
  while (getrandom(&r, sizeof r, 0) < 0 && errno == EINTR) {
  }
  static const char digits[] = "0123456789abcdef";
  std::string s;
  // Takes four bits at a time from the low end, so 0x2f gives "f2" followed by fourteen zeros.
  for (int i = 0; i < 16; ++i, r >>= 4) s += digits[r & 15];
  return s;
}

int open_new(const std::filesystem::path& path, mode_t mode) {
  int fd;
  do {
    // O_EXCL makes an existing name, even a dangling symbolic link, fail with EEXIST, which
    // copy_sheet_file relies on to tell a new file from an old one.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

Status write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error::from_errno(errno);
    // A write may accept only part of the data: after 40000 of 65536 bytes the loop goes on with
    // the remaining 25536.
    data += n;
    size -= static_cast<size_t>(n);
  }
  return {};
}

Status copy_contents(int from, int to) {
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error::from_errno(errno);
    // Flushed at the end of the input, so a copy counts as done only after its data has been
    // flushed.
    if (n == 0) return flush_sheet_file(to);
    if (auto st = write_all(to, buffer, static_cast<size_t>(n)); !st) return st;
  }
}

// Copies `temp` onto `destination`. A copy that fails part way leaves no partial sheet behind:
// the file is removed, or emptied where the folder does not allow removing it.
Status copy_sheet_file(const std::filesystem::path& temp,
                       const std::filesystem::path& destination) {
  int from = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return Error::from_errno(errno);
  bool created = true;
  int to = open_new(destination, 0666);
  if (to < 0 && errno == EEXIST) {
    created = false;
    // An existing destination is emptied and written in place, so it keeps its owner and
    // permissions.
    to = ::open(destination.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  }
  if (to < 0) {
    // Taken before closing, as close may overwrite errno.
    Error e = Error::from_errno(errno);
    ::close(from);
    return e;
  }
  Status st = copy_contents(from, to);
  ::close(from);
  // A late write error can surface at close; it is reported only if no earlier error is there to
  // keep.
  if (::close(to) != 0 && st) st = Error::from_errno(errno);
  if (!st && ::unlink(destination.c_str()) != 0 && !created) {
    if (::truncate(destination.c_str(), 0) != 0) {
      // Nothing more can be done for a file that can be neither removed nor emptied.
    }
  }
  return st;
}

}  // namespace

Status flush_sheet_file(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0 && errno != EINVAL && errno != ENOTSUP) return Error::from_errno(errno);
  return {};
}

Result<SheetTempFile> create_sheet_temp(const std::filesystem::path& destination) {
  const std::string name = destination.filename().string();
  const uint32_t n = g_sheet_counter.fetch_add(1);
  // The process id separates processes and the counter separates sheets within one: plan.pdf in
  // process 4120 gives ".plan.pdf.4120-0.tmp", then "-1".
  const std::string base = strfmt(".{}.{}-{}", name, ::getpid(), n);
  std::filesystem::path folder = destination.parent_path();
  if (folder.empty()) folder = ".";
  SheetTempFile temp{folder / (base + ".tmp")};
  temp.fd = open_new(temp.path, 0666);
  if (temp.fd >= 0) return temp;

  const char* tmpdir = std::getenv("TMPDIR");
  const std::filesystem::path shared = tmpdir && *tmpdir ? tmpdir : "/tmp";
  temp.path = shared / strfmt("{}-{}.tmp", base, random_suffix());
  // Readable by the owner alone, as other users share this folder. Next to the destination 0666
  // less the umask applies, since a rename carries those permissions to the finished sheet.
  temp.fd = open_new(temp.path, 0600);
  if (temp.fd >= 0) return temp;
  return Error::from_errno(errno).context("cannot write to the destination folder");
}

Status move_into_place(const std::filesystem::path& temp,
                       const std::filesystem::path& destination) {
  // Fails across file systems, as can happen when the temporary file had to go to the shared
  // folder. On success the old name is gone and needs no removal.
  if (::rename(temp.c_str(), destination.c_str()) == 0) return {};
  Status copied = copy_sheet_file(temp, destination);
  ::unlink(temp.c_str());
  if (!copied) return std::move(copied).error().context(strfmt("cannot write {}", destination));
  return {};
}

}  // namespace tessarine::sheet
