#pragma once
// Drawing a sheet's parts in sheet coordinates (points, origin at the top left): the header,
// rows of cards, canvas cards and each card.

#include <QPainter>
#include <QRectF>

#include "picture_prefetch.hpp"
#include "sheet_picture.hpp"
#include "tessarine/export/sheet_job.hpp"

namespace tessarine::sheet {

struct SheetDraw {
  QPainter& painter;
  bool vector_output = false;           // PDF: pictures are clipped, not textured
  PictureCache* cache = nullptr;        // PNG bands; none: each picture is fetched when drawn
  PicturePrefetch* prefetch = nullptr;  // pictures decoded ahead; none: decoded when drawn
  QRectF band;                          // device area being drawn; empty: all of it
  double unit_scale = 1;                // points per unit of the cards being drawn

  // Whether a rect of the current coordinates reaches the band.
  bool visible(const QRectF& rect) const;
  QImage picture(const std::filesystem::path& path, double width, double height) const;
};

void draw_sheet_header(SheetDraw& d, const exporting::SheetJob& job, double content_width);
void draw_sheet_row(SheetDraw& d, const exporting::SheetRow& row, double content_width, double y,
                    double scale);
void draw_canvas_cards(SheetDraw& d, const std::vector<exporting::SheetCanvasCard>& cards,
                       double scale);
void draw_item_card(SheetDraw& d, const exporting::SheetCard& card, double x, double width,
                    double height);

// The pictures the drawing of `job` will ask for, in the order it asks, with PDF pages (rows
// shrunk to fit a page) or without.
std::vector<PictureRequest> sheet_picture_requests(const exporting::SheetJob& job, bool pdf_pages);

}  // namespace tessarine::sheet
