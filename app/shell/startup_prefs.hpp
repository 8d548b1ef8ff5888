#pragma once
// The application's folders and the two preferences the start-up needs (language and
// appearance). A stand-in until the store's own preferences module is in place.

#include <filesystem>
#include <optional>
#include <string>

namespace tessarine::shim {

enum class Appearance { System = 0, Light = 1, Dark = 2 };

struct AppDirs {
  std::filesystem::path data;
  std::filesystem::path cache;
};

// TESSARINE_HOME (even empty) gives "<it>/data" and "<it>/cache"; otherwise the XDG data and
// cache homes with "Tessarine"; without a home folder, "Tessarine" in the temporary folder.
AppDirs app_dirs();

struct Prefs {
  std::optional<std::string> language;
  Appearance appearance = Appearance::System;
};

// The defaults stand in for a missing or invalid "prefs.json".
Prefs load_prefs(const std::filesystem::path& data_dir);

}  // namespace tessarine::shim
