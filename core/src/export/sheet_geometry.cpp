/*
 * Computes the sizes and page breaks of a sheet from its layout, without drawing. PNG pages and
 * canvas PDFs add margins to sheet_content_size, while a PDF of rows gets a fixed page shape that
 * paginate_rows fills. Heights start at the top of the page, where the header height stands in for
 * the top margin, so only a bottom margin is added.
 */
#include "tessarine/export/sheet_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessarine::exporting {

namespace {

template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

double canvas_scale(const SheetCanvas& canvas) {
  const double longer = std::max<double>(canvas.width, canvas.height);
  // The cap at 1 means a canvas is shrunk but never enlarged: a longer side of twice the limit
  // gives 0.5.
  return std::min(kSheetMaxCanvasSide / longer, 1.0);
}

double effective_row_height(float height) {
  // NaN, infinite and negative heights count as 0, so one such row cannot spoil the sums; it still
  // keeps its place and its gap.
  return std::isfinite(height) && height > 0 ? static_cast<double>(height) : 0.0;
}

SheetSize sheet_content_size(const SheetLayout& layout) {
  return std::visit(Overload{[](const SheetRows& rows) {
                               double height = kSheetHeaderHeight;
                               for (const auto& row : rows.rows)
                                 height += effective_row_height(row.height);
                               if (!rows.rows.empty()) {
                                 height += kSheetRowGap * static_cast<double>(rows.rows.size() - 1);
                               }
                               return SheetSize{rows.width, height};
                             },
                             [](const SheetCanvas& canvas) {
                               const double s = canvas_scale(canvas);
                               return SheetSize{std::max(canvas.width * s, kSheetMinCanvasWidth),
                                                canvas.height * s + kSheetHeaderHeight};
                             }},
                    layout);
}

SheetSize pdf_page_size(const SheetLayout& layout) {
  if (const auto* rows = std::get_if<SheetRows>(&layout)) {
    const double width = 2 * kSheetMargin + rows->width;
    // A portrait page in the side ratio of the ISO A sizes.
    return {width, std::round(std::sqrt(2.0) * width)};
  }
  const SheetSize content = sheet_content_size(layout);
  return {2 * kSheetMargin + content.width, std::ceil(content.height + kSheetMargin)};
}

PngGeometry png_geometry(const SheetLayout& layout) {
  const SheetSize content = sheet_content_size(layout);
  PngGeometry g;
  g.page = {content.width + 2 * kSheetMargin, content.height + kSheetMargin};
  // At most two pixels per unit, and fewer when either side would pass kSheetMaxPixels.
  g.scale = std::min({2.0, kSheetMaxPixels / g.page.height, kSheetMaxPixels / g.page.width});
  auto hold = [](double v) { return static_cast<int64_t>(std::clamp(v, 1.0, kSheetMaxPixels)); };
  g.width = hold(std::round(g.page.width * g.scale));
  g.height = hold(std::ceil(g.page.height * g.scale));
  return g;
}

std::vector<SheetPage> paginate_rows(const std::vector<SheetRow>& rows, double page_height) {
  const double usable = page_height - 2 * kSheetMargin;
  // The extra 0.01 lets a row that exactly fills the page stay there despite rounding errors.
  const double bottom = page_height - kSheetMargin + 0.01;
  std::vector<SheetPage> pages(1);
  double y = kSheetHeaderHeight;
  for (size_t i = 0; i < rows.size(); ++i) {
    const double h = effective_row_height(rows[i].height);
    // A row taller than the usable height gets a page of its own, scaled to fit: h = 1000 with
    // usable = 800 gives 0.8. The infinite y then forces the next row onto a new page.
    if (h > usable) {
      pages.push_back(SheetPage{{PlacedRow{i, kSheetMargin, usable / h}}});
      y = std::numeric_limits<double>::infinity();
      continue;
    }
    if (y + h > bottom) {
      pages.emplace_back();
      y = kSheetMargin;
    }
    pages.back().rows.push_back(PlacedRow{i, y, 1.0});
    y += h + kSheetRowGap;
  }
  return pages;
}

}  // namespace tessarine::exporting
