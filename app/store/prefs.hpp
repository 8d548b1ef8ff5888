#pragma once
// The user's preferences and their file "prefs.json" in the data folder: all eight keys in a
// fixed order, absent values as null. A missing or bad file gives the defaults silently.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "tessarine/base/error.hpp"
#include "tessarine/base/id.hpp"
#include "tessarine/board/canvas_view.hpp"
#include "tessarine/library/query/query.hpp"

namespace tessarine::app {

enum class Appearance { System, Light, Dark };

using CanvasViews = std::unordered_map<Id, board::View, IdHash>;

struct Prefs {
  std::optional<std::string> libraryBookmark;  // kept as stored, never used on this system
  std::optional<std::filesystem::path> libraryPath;
  std::optional<Id> lastBoard;
  query::SortOrder sort = query::SortOrder::Custom;
  float zoom = 1.0f;  // a file without "zoom" reads 0; the window takes anything not above 0 as 1
  Appearance appearance = Appearance::System;
  std::optional<std::string> language;
  CanvasViews canvasViews;
};

const char* sort_order_name(query::SortOrder order);
std::optional<query::SortOrder> sort_order_from_name(std::string_view name);
const char* appearance_name(Appearance appearance);
std::optional<Appearance> appearance_from_name(std::string_view name);

// The preferences of "prefs.json" in `data_dir`; the defaults when it is missing or bad.
Prefs load_prefs(const std::filesystem::path& data_dir);
// The file's text read strictly; an error for anything the file may not hold.
Result<Prefs> parse_prefs(std::string_view text);
// The file's text; fails when the library path cannot be written as JSON text.
Result<std::string> prefs_json(const Prefs& prefs);
// Writes "prefs.json" atomically; a failure is logged as a warning ("saving preferences: ...").
void save_prefs(const Prefs& prefs, const std::filesystem::path& data_dir);

}  // namespace tessarine::app
