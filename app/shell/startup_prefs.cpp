/*
 * Chooses the data and cache folders from the environment and reads language and appearance from a
 * JSON file in the data folder. Loading is all or nothing: when either value is unusable, both
 * come back as defaults. Nothing is created on disk.
 */
#include "shell/startup_prefs.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tessarine::shim {

namespace {
std::optional<std::filesystem::path> home_folder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home);
  // The record belongs to the C library and a later call may overwrite it, so the folder is copied
  // into a path at once.
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
    return std::filesystem::path(pw->pw_dir);
  }
  return std::nullopt;
}

std::filesystem::path xdg_or(const char* variable, const std::filesystem::path& fallback) {
  const char* value = std::getenv(variable);
  // A relative value is ignored, as the XDG rules ask.
  if (value && *value && std::filesystem::path(value).is_absolute()) return value;
  return fallback;
}
}  // namespace

AppDirs app_dirs() {
  if (const char* home = std::getenv("TESSARINE_HOME")) {
    // An empty value makes the root empty, so the results are the relative paths "data" and
    // "cache".
    std::filesystem::path root(home);
    return {root / "data", root / "cache"};
  }
  if (auto home = home_folder()) {
    return {xdg_or("XDG_DATA_HOME", *home / ".local" / "share") / "Tessarine",
            xdg_or("XDG_CACHE_HOME", *home / ".cache") / "Tessarine"};
  }
  const char* tmp = std::getenv("TMPDIR");
  std::filesystem::path dir = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "Tessarine";
  return {dir, dir};
}

Prefs load_prefs(const std::filesystem::path& data_dir) {
  std::ifstream in(data_dir / "prefs.json", std::ios::binary);
  if (!in) return {};
  std::stringstream buffer;
  buffer << in.rdbuf();
  // The false turns exceptions off; a syntax error comes back as a discarded value instead.
  auto json = nlohmann::json::parse(buffer.str(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) return {};
  Prefs prefs;
  if (auto it = json.find("language"); it != json.end()) {
    if (it->is_string()) {
      prefs.language = it->get<std::string>();
    } else if (!it->is_null()) {
      // Null means no language chosen, but a number or another type rejects the file.
      return {};
    }
  }
  if (auto it = json.find("appearance"); it != json.end()) {
    if (!it->is_string()) return {};
    std::string value = it->get<std::string>();
    if (value == "system") {
      prefs.appearance = Appearance::System;
    } else if (value == "light") {
      prefs.appearance = Appearance::Light;
    } else if (value == "dark") {
      prefs.appearance = Appearance::Dark;
    } else {
      return {};
    }
  }
  return prefs;
}

}  // namespace tessarine::shim
