/*
 * Replaces a file's content through a temporary file in the same folder, so a reader of the target
 * sees either the old bytes or the complete new ones. write_atomic_pieces does the work: it makes
 * the folder, lets the caller's producer push bytes through a sink, flushes, takes a stamp and
 * renames last. A failure at an earlier step returns before the rename and leaves the target as it
 * was. The other write functions are thin layers over it that pass one piece or drop the stamp.
 */
#include "tessarine/library/store/atomic_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "tessarine/base/format.hpp"
#include "tessarine/base/id.hpp"
#include "tessarine/library/store/file_stamp.hpp"

namespace tessarine::store {

namespace fs = std::filesystem;

namespace {

// Target split the way the temporary name needs it; trailing separators are not a name.
struct Split {
  fs::path parent;
  std::string name;
};

// "a/b//" gives parent "a" and name "b", "/x" gives parent "/", and a bare "x" gives an empty
// parent, which the caller takes as the current folder.
Result<Split> split_target(const fs::path& target) {
  std::string t = target.native();
  while (t.size() > 1 && t.back() == '/') t.pop_back();
  if (t.empty() || t == "/") return Error("path has no parent");
  size_t slash = t.rfind('/');
  Split s;
  s.name = slash == std::string::npos ? t : t.substr(slash + 1);
  if (slash != std::string::npos) s.parent = t.substr(0, slash == 0 ? 1 : slash);
  if (s.name == ".." || s.name == ".") return Error("path has no file name");
  return s;
}

// The file name as text for the temporary name: invalid UTF-8 bytes become U+FFFD.
std::string utf8_lossy(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80                   ? 1
               : (c >= 0xC2 && c <= 0xDF) ? 2
               : (c >= 0xE0 && c <= 0xEF) ? 3
               : (c >= 0xF0 && c <= 0xF4) ? 4
                                          : 0;
    // The length check comes first, so the loop below never reads past the end of a sequence cut
    // short.
    bool ok = n > 0 && i + n <= s.size();
    for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (ok && n == 3) {
      unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
      // E0 followed by less than A0 is an overlong form, and ED followed by more than 9F encodes a
      // surrogate; neither is valid UTF-8.
      ok = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 > 0x9F);
    }
    if (ok && n == 4) {
      unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
      // The same for four bytes: F0 below 90 is overlong, F4 above 8F lies past U+10FFFF.
      ok = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 > 0x8F);
    }
    if (ok) {
      out.append(s, i, n);
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so decoding resumes at the very next one: a trailing E2 82
      // becomes two replacement characters.
      ++i;
    }
  }
  return out;
}

Status write_all(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than offered, so the loop goes on from what was accepted; an
    // interrupted call is simply repeated.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error::from_errno(errno);
    }
    done += static_cast<size_t>(n);
  }
  return {};
}

}  // namespace

// Decides which fsync errors mean the data may not have reached the disk. Others, such as EINVAL
// from a file system without fsync, do not fail the write. The copy code uses the same rule.
bool flush_error_fails_write(int err) { return err == EIO || err == ENOSPC || err == EDQUOT; }

Result<std::optional<Stamp>> write_atomic_pieces(
    const fs::path& target, const std::function<Status(const PieceSink&)>& produce) {
  auto split = split_target(target);
  if (!split) return std::move(split).error();
  const fs::path& parent = split->parent;
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return Error::from_errno(ec.value()).context(strfmt("creating {}", parent));
  }
  // Appended piece by piece: joined with +, GCC 12 warns falsely of overlapping copies in
  // optimised builds.
  std::string tmp_name = ".";
  tmp_name += utf8_lossy(split->name);
  tmp_name += '.';
  tmp_name += Id::random().str();
  tmp_name += ".tmp";
  // A file its owner made read-only is not written over (a rename into the folder would
  // replace it whatever its mode says); any other keeps its mode.
  struct stat existing {};
  const bool replacing = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  if (replacing && (existing.st_mode & S_IWUSR) == 0) {
    return Error::from_errno(EACCES).context(strfmt("replacing {}", target));
  }
  // The same folder means the same file system in the usual case, which rename needs.
  fs::path tmp = parent / tmp_name;
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Error::from_errno(errno).context(strfmt("creating {}", tmp));
  // open's mode is cut by the umask, fchmod's is not, so the old permission bits are set exactly.
  // A failure here does not stop the write.
  if (replacing) (void)::fchmod(fd, existing.st_mode & 0777);

  const PieceSink put = [fd](std::string_view piece) { return write_all(fd, piece); };
  if (Status w = produce(put); !w) {
    ::close(fd);
    return std::move(w).error();
  }
  // The flush precedes the rename so that the target's name does not come to point at data still
  // unwritten when the system crashes.
  while (::fsync(fd) != 0) {
    int err = errno;
    if (err == EINTR) continue;
    if (flush_error_fails_write(err)) {
      ::close(fd);
      return Error::from_errno(err);
    }
    break;
  }
  std::optional<Stamp> stamp;
  struct stat st {};
  // Read from the open descriptor, so the stamp describes this write even if another process
  // replaces the target right after. Without it the write still succeeds, with an empty stamp.
  if (::fstat(fd, &st) == 0) stamp = stamp_from_stat(st);
  ::close(fd);

  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    return Error::from_errno(errno).context(strfmt("renaming into {}", target));
  }
  return stamp;
}

Result<std::optional<Stamp>> write_atomic_stamped(const fs::path& target, std::string_view bytes) {
  return write_atomic_pieces(target, [bytes](const PieceSink& put) { return put(bytes); });
}

Status write_atomic(const fs::path& target, std::string_view bytes) {
  auto r = write_atomic_stamped(target, bytes);
  if (!r) return std::move(r).error();
  return {};
}

Result<std::string> read_whole_file(const fs::path& path) { return read_regular_file(path); }

}  // namespace tessarine::store
