#include "tessarine/adding/drop_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>

#include "tessarine/base/format.hpp"
#include "tessarine/base/unique_fd.hpp"
#include "tessarine/library/store/file_names.hpp"

namespace tessarine::adding {

namespace fs = std::filesystem;

namespace {

// The one process-wide drop counter.
std::atomic<uint64_t> g_drop_counter{0};

// A name taken by someone else is skipped; after this many in a row the write gives up.
constexpr int kNameAttempts = 64;

constexpr std::array<std::string_view, 5> kDropExtensions = {"png", "jpg", "tiff", "tessarine-url",
                                                             "tessarine-text"};

std::optional<std::string> env_text(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

// Opens the folder without following a link in its last component and checks that it is a
// folder of this user that no one else may enter. Checking the opened descriptor (rather than
// the name) leaves no gap in which the folder could be swapped.
Result<UniqueFd> open_private_folder(const fs::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    int err = errno;
    if (err == ELOOP || err == ENOTDIR) return Error("not a folder (a symbolic link or a file)");
    return Error::from_errno(err);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Error::from_errno(errno);
  if (st.st_uid != ::geteuid()) return Error("owned by another user");
  if ((st.st_mode & 077) != 0) return Error("open to other users");
  return fd;
}

Result<UniqueFd> open_drop_folder(bool create) {
  const fs::path path = drop_folder_path();
  if (create) {
    std::error_code ec;
    fs::create_directories(temp_folder(), ec);
    if (ec) return Error::from_errno(ec.value()).context(strfmt("creating {}", temp_folder()));
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      return Error::from_errno(errno).context(strfmt("creating {}", path));
    }
  }
  auto fd = open_private_folder(path);
  if (!fd) return std::move(fd).error().context(strfmt("drop folder {}", path));
  return fd;
}

Status write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t put = ::write(fd, content.data(), content.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return Error::from_errno(errno);
    content.remove_prefix(static_cast<size_t>(put));
  }
  return {};
}

// "{pid}-{n}.{ext}" with this process's id, a number already handed out and a drop extension.
bool is_own_drop_name(std::string_view name) {
  const std::string prefix = strfmt("{}-", ::getpid());
  if (name.substr(0, prefix.size()) != prefix) return false;
  name.remove_prefix(prefix.size());
  size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  uint64_t number = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + dot, number);
  if (ec != std::errc() || end != name.data() + dot) return false;
  if (number >= g_drop_counter.load()) return false;
  std::string_view ext = name.substr(dot + 1);
  for (auto known : kDropExtensions) {
    if (ext == known) return true;
  }
  return false;
}

// The drop folder, opened, when `path` names a file of this process in it; the file's name.
std::optional<std::pair<UniqueFd, std::string>> own_drop_file(const fs::path& path) {
  auto name = store::path_file_name(path);
  auto parent = store::path_parent(path);
  if (!name || !parent || !is_own_drop_name(*name)) return std::nullopt;
  auto folder = open_drop_folder(false);
  if (!folder) return std::nullopt;
  // The path's folder must be the drop folder itself, not another folder of the same name.
  struct stat drop {
  }, given{}, file{};
  if (::fstat(folder->get(), &drop) != 0) return std::nullopt;
  if (::stat(parent->empty() ? "." : parent->c_str(), &given) != 0) return std::nullopt;
  if (drop.st_dev != given.st_dev || drop.st_ino != given.st_ino) return std::nullopt;
  if (::fstatat(folder->get(), name->c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  if (!S_ISREG(file.st_mode) || file.st_uid != ::geteuid()) return std::nullopt;
  return std::make_pair(std::move(*folder), std::move(*name));
}

}  // namespace

fs::path temp_folder() {
  if (auto tmp = env_text("TMPDIR")) return fs::path(*tmp);
  if (auto runtime = env_text("XDG_RUNTIME_DIR")) return fs::path(*runtime);
  return fs::path("/tmp");
}

fs::path drop_folder_path() { return temp_folder() / std::string(kDropFolderName); }

Result<fs::path> write_drop_file(std::string_view extension, std::string_view content) {
  auto folder = open_drop_folder(true);
  if (!folder) return std::move(folder).error();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const uint64_t number = g_drop_counter.fetch_add(1);
    const std::string name = strfmt("{}-{}.{}", ::getpid(), number, extension);
    UniqueFd file(::openat(folder->get(), name.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0) {
      if (errno == EEXIST) continue;
      return Error::from_errno(errno).context(strfmt("creating {}", drop_folder_path() / name));
    }
    if (Status s = write_all(file.get(), content); !s) {
      ::unlinkat(folder->get(), name.c_str(), 0);
      return std::move(s).error().context(strfmt("writing {}", drop_folder_path() / name));
    }
    return drop_folder_path() / name;
  }
  return Error("every file name tried is taken")
      .context(strfmt("drop folder {}", drop_folder_path()));
}

bool is_own_drop_file(const fs::path& path) { return own_drop_file(path).has_value(); }

bool remove_own_drop_file(const fs::path& path) {
  auto own = own_drop_file(path);
  if (!own) return false;
  return ::unlinkat(own->first.get(), own->second.c_str(), 0) == 0;
}

uint64_t drop_files_numbered() { return g_drop_counter.load(); }

}  // namespace tessarine::adding
