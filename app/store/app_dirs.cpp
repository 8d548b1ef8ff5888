/*
 * Works out the data and cache folders from environment variables, then the home folder, then the
 * temporary folder. It only computes paths and does not check that they exist.
 */
#include "store/app_dirs.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace tessarine::app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kAppFolder = "Tessarine";

std::optional<fs::path> env_path(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return fs::path(v);
}

std::optional<fs::path> home_dir() {
  if (auto home = env_path("HOME")) return home;
  // The result is -1 when the system names no limit; the buffer then gets 16384 bytes.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd pw;
  struct passwd* found = nullptr;
  // A return of 0 with found still null means the user has no entry. The strings of pw lie in buf,
  // so the path is built before buf is destroyed.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found) return std::nullopt;
  if (!found->pw_dir || !*found->pw_dir) return std::nullopt;
  return fs::path(found->pw_dir);
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are to be
// ignored), else the default below home.
std::optional<fs::path> xdg_base(const char* variable, const std::optional<fs::path>& home,
                                 const char* below_home) {
  if (auto v = env_path(variable); v && v->is_absolute()) return v;
  if (home) return *home / below_home;
  return std::nullopt;
}

}  // namespace

AppDirs app_dirs() {
  if (const char* own = std::getenv("TESSARINE_HOME")) {
    fs::path base(own);
    return {base / "data", base / "cache"};
  }
  auto home = home_dir();
  auto data = xdg_base("XDG_DATA_HOME", home, ".local/share");
  auto cache = xdg_base("XDG_CACHE_HOME", home, ".cache");
  fs::path temp = env_path("TMPDIR").value_or(fs::path("/tmp")) / kAppFolder;
  // Each folder falls back separately: without a home, XDG_DATA_HOME=/d still gives /d/Tessarine
  // for data while the cache uses the temporary folder.
  return {data ? *data / kAppFolder : temp, cache ? *cache / kAppFolder : temp};
}

}  // namespace tessarine::app
