#pragma once
// The measures of a sheet in points: content size, page sizes, the pixel scale of a PNG and the
// split of rows into PDF pages. Origin at the top left, y downwards.

#include <cstdint>
#include <vector>

#include "tessarine/export/sheet_job.hpp"

namespace tessarine::exporting {

inline constexpr double kSheetMargin = 40;
inline constexpr double kSheetHeaderHeight = 114;  // the top margin included
inline constexpr double kSheetRowGap = 12;
inline constexpr double kSheetMaxCanvasSide = 6000;
inline constexpr double kSheetMinCanvasWidth = 360;
inline constexpr double kSheetMaxPixels = 30000;

struct SheetSize {
  double width = 0;
  double height = 0;
};

// How much a canvas is shrunk so that its longer side is at most 6000 points; never above 1.
double canvas_scale(const SheetCanvas& canvas);

// A row height that is not a finite positive number counts as 0.
double effective_row_height(float height);

// The content width and height (header included, margins not).
SheetSize sheet_content_size(const SheetLayout& layout);

// The PDF page: rows on pages of A-series proportions, a canvas on one page of its own size.
SheetSize pdf_page_size(const SheetLayout& layout);

struct PngGeometry {
  SheetSize page;      // points
  double scale = 1;    // pixels per point
  int64_t width = 1;   // pixels
  int64_t height = 1;  // pixels
};

// At most 2 pixels per point and at most 30000 pixels a side.
PngGeometry png_geometry(const SheetLayout& layout);

struct PlacedRow {
  size_t row = 0;  // index into the job's rows
  double y = 0;    // top of the row on its page
  double scale = 1;
};

struct SheetPage {
  std::vector<PlacedRow> rows;
};

// Rows on pages of height `page_height`: the first page below the header, later pages from the
// top margin; a row taller than a page's usable height gets a page of its own, shrunk to fit.
std::vector<SheetPage> paginate_rows(const std::vector<SheetRow>& rows, double page_height);

}  // namespace tessarine::exporting
