/*
 * Reads and examines the files an import draws on, without stalling on a pipe or reading past a
 * size limit. The readers all open through open_regular, which tests the opened descriptor and not
 * the path, so the file tested is the file read. Names found in the source data are turned into
 * paths by find_asset_file, which resolves links and accepts only a regular file below the given
 * root. The small helpers answer questions about paths and treat an error as a no.
 */
#include "tessarine/import/source_files.hpp"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>

#include "tessarine/base/format.hpp"
#include "tessarine/library/store/file_names.hpp"
#include "tessarine/library/store/paths.hpp"
#include "tessarine/library/store/sniff.hpp"

namespace tessarine::import {

namespace fs = std::filesystem;

namespace {

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens without blocking (a FIFO must not stall the import) and insists on a regular file.
Result<int> open_regular(const fs::path& path, Fd& holder, struct stat& st) {
  holder.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (holder.fd < 0) return Error::from_errno(errno);
  if (::fstat(holder.fd, &st) != 0) return Error::from_errno(errno);
  if (!S_ISREG(st.st_mode)) return Error("not a regular file");
  // Non-blocking mode was needed only for the open. A failure to clear it is ignored, as it makes
  // no difference to reads of a regular file.
  int flags = ::fcntl(holder.fd, F_GETFL);
  if (flags >= 0) ::fcntl(holder.fd, F_SETFL, flags & ~O_NONBLOCK);
  // The holder still owns and closes this descriptor, so the caller must not.
  return holder.fd;
}

// A read may return less than asked for, so it goes on until the limit or the end of the file.
// Reaching the limit is no error; callers that care compare the size.
Result<std::string> read_up_to(int fd, size_t limit, size_t reserve) {
  std::string out;
  out.reserve(reserve);
  char buf[64 * 1024];
  while (out.size() < limit) {
    ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - out.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error::from_errno(errno);
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// Compares whole components, so "/a/bc" is not inside "/a/b" as a text prefix would have it. It
// resolves nothing, so both paths must be canonical, and a path counts as inside itself.
bool inside(const fs::path& base, const fs::path& p) {
  auto b = base.begin(), e = base.end();
  auto q = p.begin(), qe = p.end();
  for (; b != e; ++b, ++q) {
    if (b->empty()) continue;  // a trailing separator
    if (q == qe || *b != *q) return false;
  }
  return true;
}

}  // namespace

Result<std::string> read_source_file(const fs::path& path, size_t max_bytes) {
  Fd fd;
  struct stat st {};
  auto opened = open_regular(path, fd, st);
  if (!opened) return std::move(opened).error();
  // Refuses a file already too large before anything is read or reserved for it.
  if (static_cast<uint64_t>(st.st_size) > max_bytes) {
    return Error(strfmt("the file is larger than {} bytes", max_bytes));
  }
  // The size can grow while reading; one byte more than the cap tells.
  auto r = read_up_to(fd.fd, max_bytes + 1, static_cast<size_t>(st.st_size));
  // With a cap of 100, a file that grew to 150 gives 101 bytes and is refused, not cut short.
  if (r && r->size() > max_bytes)
    return Error(strfmt("the file is larger than {} bytes", max_bytes));
  return r;
}

// Looks at no more than the first 512 bytes, so the cost does not grow with the file. An empty
// file is refused as neither picture nor PDF.
Status check_imported_asset(const fs::path& path) {
  Fd fd;
  struct stat st {};
  auto opened = open_regular(path, fd, st);
  if (!opened) return std::move(opened).error();
  if (static_cast<uint64_t>(st.st_size) > kMaxImportedAssetBytes) {
    return Error(strfmt("the file is larger than {} bytes", kMaxImportedAssetBytes));
  }
  uint8_t head[512];
  ssize_t got;
  do {
    got = ::pread(fd.fd, head, sizeof head, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return Error::from_errno(errno);
  const std::span<const uint8_t> bytes(head, static_cast<size_t>(got));
  // The signatures decide, never the extension; an SVG may need its extension beside an XML
  // prolog, as detection takes it.
  const std::string extension = store::path_extension_text(path);
  // Needs both signs: a file starting with "<?xml" passes if it is named .svg, in any case, but
  // not if it is named .xml.
  const bool xml_svg = got >= 5 &&
                       ::strncasecmp(reinterpret_cast<const char*>(head), "<?xml", 5) == 0 &&
                       ::strcasecmp(extension.c_str(), "svg") == 0;
  if (!store::sniff_image_type(bytes, "") && !(got > 0 && store::sniff_pdf(bytes, "")) &&
      !xml_svg) {
    return Error("not a picture or PDF");
  }
  return {};
}

// A file shorter than count gives a shorter string and no error, so check the size before
// indexing.
Result<std::string> read_file_head(const fs::path& path, size_t count) {
  Fd fd;
  struct stat st {};
  auto opened = open_regular(path, fd, st);
  if (!opened) return std::move(opened).error();
  return read_up_to(fd.fd, count, count);
}

AssetLookup find_asset_file(const fs::path& root, const fs::path& folder, std::string_view name) {
  if (!store::is_plain_file_name(name)) return {AssetLookup::BadName, {}};
  fs::path p = folder / fs::path(std::string(name));
  std::error_code ec;
  // Does not follow links, so a dangling one gets past this test; canonical then fails on it, and
  // it is Missing as well.
  auto st = fs::symlink_status(p, ec);
  if (ec || !fs::exists(st)) return {AssetLookup::Missing, {}};
  fs::path resolved = fs::canonical(p, ec);
  if (ec) return {AssetLookup::Missing, {}};
  fs::path base = fs::canonical(root, ec);
  if (ec) return {AssetLookup::Missing, {}};
  // Both sides are resolved first, so a link or ".." in the folder cannot lead out of root
  // unnoticed. The root itself is excluded, since inside accepts equal paths.
  if (!inside(base, resolved) || resolved == base) return {AssetLookup::Outside, {}};
  if (!fs::is_regular_file(resolved, ec)) {
    // A link that leads to a folder counts as Outside, while a folder lying there itself counts as
    // Missing.
    return {fs::is_symlink(st) ? AssetLookup::Outside : AssetLookup::Missing, {}};
  }
  return {AssetLookup::Found, resolved};
}

// Makes a name fit for one line of a message by escaping quotes, backslashes and control
// characters. Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
std::string quoted_name(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (u < 0x20 || u == 0x7F) {
          static const char* hex = "0123456789abcdef";
          out += "\\u{";
          if (u >= 16) out += hex[u >> 4];
          out += hex[u & 15];
          out += '}';
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

bool regular_file_at(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool directory_at(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Looks only at the direct children of folder, in the order the system lists them. ec tells
// whether the folder could be opened; a failure later ends the listing with what was found so far.
std::vector<fs::path> dirs_holding(const fs::path& folder, std::string_view file_name,
                                   std::error_code& ec) {
  std::vector<fs::path> out;
  fs::directory_iterator it(folder, ec);
  if (ec) return out;
  std::error_code step;
  for (; it != fs::directory_iterator(); it.increment(step)) {
    if (step) break;
    if (regular_file_at(it->path() / file_name)) out.push_back(it->path());
  }
  return out;
}

}  // namespace tessarine::import
