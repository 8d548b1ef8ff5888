#pragma once
// Freezing what the window shows into a sheet job: the cards of the listed items, laid out in
// justified rows, or as they are placed on a canvas board.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tessarine/export/sheet_job.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::exporting {

// The labels of the four kinds in the current language ("Image", "Untitled note", "Bookmark",
// "Document" in English), in the order of ItemKind.
using SheetKindLabels = std::array<std::string, 4>;

// How one item shows on a sheet. Only the existence of a document's thumbnail is checked here;
// pictures that turn out missing or unreadable are left to the drawing.
SheetCard sheet_card_for_item(const std::filesystem::path& cache_dir, const Library& lib,
                              const Item& item, const SheetKindLabels& labels);

// What the window hands over when a sheet is asked for.
struct SheetRequest {
  std::string title;      // the board's title, or the translated "All Items"
  std::vector<Id> items;  // the window's current item layout, in its order
  // The placed rectangles in drawing order when the shown board is a free canvas; none: rows.
  std::optional<std::vector<std::pair<Id, CanvasRect>>> canvas;
  std::function<std::string(uint64_t)> count_text;  // "{n} items" in the current language
  std::string date_text;                            // today's UTC date, formatted
};

inline constexpr float kSheetRowHeight = 240;
inline constexpr float kSheetGap = 12;

SheetJob build_sheet_job(const Library& lib, const std::filesystem::path& cache_dir,
                         const SheetRequest& request, const SheetKindLabels& labels);

}  // namespace tessarine::exporting
