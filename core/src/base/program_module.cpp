#include "tessarine/base/program_module.hpp"

#include <system_error>

// Both come from the build (core/CMakeLists.txt).
#ifndef TESSARINE_MODULE_DIR_FROM_BIN
#define TESSARINE_MODULE_DIR_FROM_BIN "../lib/tessarine"
#endif
#ifndef TESSARINE_BUILD_DIR
#define TESSARINE_BUILD_DIR ""
#endif

namespace tessarine {

namespace {

bool inside(const std::filesystem::path& path, const std::filesystem::path& dir) {
  if (dir.empty()) return false;
  auto p = path.begin();
  for (auto d = dir.begin(); d != dir.end(); ++d, ++p) {
    // A trailing separator of the folder's name is an empty last part.
    if (d->empty() && std::next(d) == dir.end()) break;
    if (p == path.end() || *p != *d) return false;
  }
  return true;
}

}  // namespace

std::filesystem::path module_path(const std::filesystem::path& program, std::string_view name,
                                  const std::filesystem::path& installed_from_program_dir,
                                  const std::filesystem::path& build_dir) {
  const std::filesystem::path normal_build = build_dir.lexically_normal();
  if (inside(program.lexically_normal(), normal_build)) return normal_build / name;
  return (program.parent_path() / installed_from_program_dir / name).lexically_normal();
}

std::filesystem::path program_module_path(std::string_view name) {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || program.empty()) return {};
  // Resolved as the program's own path is: either may be reached through a link.
  std::filesystem::path build_dir = TESSARINE_BUILD_DIR;
  if (!build_dir.empty()) build_dir = std::filesystem::weakly_canonical(build_dir, ec);
  if (ec) build_dir.clear();
  return module_path(program, name, TESSARINE_MODULE_DIR_FROM_BIN, build_dir);
}

}  // namespace tessarine
