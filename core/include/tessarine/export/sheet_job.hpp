#pragma once
// One sheet to render: plain values only (texts, file paths, numbers), so that the drawing can run
// in the background without the library or the window.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tessarine::exporting {

struct SheetImageCard {
  std::filesystem::path image;
  std::string caption;
};

struct SheetNoteCard {
  std::string title;
  std::string text;
};

struct SheetLinkCard {
  std::string title;
  std::string host;  // may be empty
  std::optional<std::filesystem::path> preview;
};

using SheetCard = std::variant<SheetImageCard, SheetNoteCard, SheetLinkCard>;

// A card of a row: x and width from the row's left edge.
struct SheetRowCard {
  SheetCard card;
  float x = 0;
  float width = 0;
};

struct SheetRow {
  float height = 0;
  std::vector<SheetRowCard> cards;
};

// A card on the canvas, relative to the top-left corner of the bounding box of all cards.
struct SheetCanvasCard {
  SheetCard card;
  float x = 0, y = 0, w = 0, h = 0;
};

inline constexpr float kSheetRowsWidth = 1120;

struct SheetRows {
  float width = kSheetRowsWidth;
  std::vector<SheetRow> rows;
};

struct SheetCanvas {
  float width = 1;
  float height = 1;
  std::vector<SheetCanvasCard> cards;  // drawing order, lowest z first
};

using SheetLayout = std::variant<SheetRows, SheetCanvas>;

struct SheetJob {
  std::string title;     // also the PDF's Title
  std::string subtitle;  // "{count} · {date}"
  SheetLayout layout;
};

enum class SheetFormat { Pdf, Png };

const char* sheet_extension(SheetFormat format);  // "pdf" or "png"

}  // namespace tessarine::exporting
