#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "tessarine/base/format.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/library/atomic_write.hpp"
#include "tessarine/library/files.hpp"
#include "tessarine/library/open.hpp"
#include "tessarine/library/paths.hpp"
#include "tessarine/library/titles.hpp"

namespace tessarine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLog = "tessarine_core::library";

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Copies `from` to the new name `to` beside a hidden temporary file that is flushed and then
// renamed, so that a half-copied asset is never seen under its name.
Status copy_asset(const fs::path& from, const fs::path& to) {
  Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!in) return Error::from_errno(errno).context(strfmt("copying {}", from));
  fs::path tmp =
      to.parent_path() / ("." + to.filename().string() + "." + Id::random().str() + ".tmp");
  Fd out(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!out) return Error::from_errno(errno).context(strfmt("copying {}", from));
  auto fail = [&](int err) {
    ::unlink(tmp.c_str());
    return Error::from_errno(err).context(strfmt("copying {}", from));
  };
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(in.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno);
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out.get(), buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return fail(errno);
      done += w;
    }
  }
  while (::fsync(out.get()) != 0) {
    if (errno == EINTR) continue;
    if (flush_error_fails_write(errno)) return fail(errno);
    break;
  }
  if (::rename(tmp.c_str(), to.c_str()) != 0) return fail(errno);
  return {};
}

}  // namespace

void adopt_conflict_copy(Library& library, const Id& board, const fs::path& path) {
  auto read = read_item_file(path);
  if (!read) return;
  Item item = std::move(*read);
  const Id former = item.id;
  item.id = Id::random();
  item.board = board;
  if (item.title.find("(conflict)") == std::string::npos) {
    item.title = display_title(item) + " (conflict)";
  }

  fs::path copied;
  if (item.asset) {
    const std::string& file = item.asset->file;
    auto dot = file.rfind('.');
    std::string ext = dot == std::string::npos || dot == 0 ? "bin" : file.substr(dot + 1);
    std::string name = item.id.str() + "." + ext;
    const fs::path assets = board_dir(library.root, board) / "assets";
    // A name that is not one plain component never reaches a path: such an asset counts as
    // missing. A missing asset is dropped rather than kept naming a file that the item the
    // copy was made from may own (its purge removes the file).
    bool source_missing = !is_plain_file_name(file);
    if (!source_missing) {
      Status copy = copy_asset(assets / file, assets / name);
      if (copy.ok()) {
        item.asset->file = name;
        copied = assets / name;
      } else if (copy.error().sys_errno() == ENOENT) {
        source_missing = true;
      } else {
        return;  // a full disk or the like: the copy is adopted at a later open
      }
    }
    if (source_missing) item.asset.reset();
  }

  log::info(kLog, "adopting conflict copy {} of {} as {}", path, former.str(), item.id.str());
  if (!save_item(library, item).ok()) {
    if (!copied.empty()) ::unlink(copied.c_str());
    return;
  }
  ::unlink(path.c_str());
  const Id id = item.id;
  library.items.insert_or_assign(id, Cow<Item>(std::move(item)));
}

}  // namespace tessarine
