#include <png.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <future>
#include <vector>

#include "sheet_draw.hpp"
#include "sheet_formats.hpp"
#include "sheet_output.hpp"
#include "tessarine/export/sheet_geometry.hpp"

namespace tessarine::sheet {

namespace {

// A band of the picture is drawn at a time and handed to the encoder, so that memory stays
// bounded however tall the sheet is (up to 30000 x 30000 pixels).
constexpr int64_t kBandBytes = 16ll << 20;  // each of the two bands

// 72 dots per inch, so that fonts given in points measure the same as in a PDF.
constexpr int kDotsPerMeter72 = 2835;

// libpng reports errors by longjmp; these wrappers keep every C++ object out of its way.
struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  FILE* file = nullptr;
};

bool png_start(PngWriter& w, png_uint_32 width, png_uint_32 height) {
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_init_io(w.png, w.file);
  png_set_IHDR(w.png, w.info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Photographs barely compress further at higher levels; the time would double.
  png_set_compression_level(w.png, 3);
  png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(w.png, w.info);
  // The bands are 0xffRRGGBB words: blue first in memory, and a filler byte to drop.
  png_set_bgr(w.png);
  png_set_filler(w.png, 0, PNG_FILLER_AFTER);
  return true;
}

bool png_rows(PngWriter& w, png_bytepp rows, png_uint_32 count) {
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_write_rows(w.png, rows, count);
  return true;
}

bool png_finish(PngWriter& w) {
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_write_end(w.png, w.info);
  return true;
}

void draw_band(QImage& band, int64_t top, const exporting::SheetJob& job,
               const exporting::PngGeometry& g, PictureCache& cache, PicturePrefetch& prefetch) {
  band.fill(Qt::white);
  QPainter painter(&band);
  painter.translate(0, -static_cast<double>(top));
  painter.scale(g.scale, g.scale);
  SheetDraw d{painter, false, &cache, &prefetch, QRectF(0, 0, band.width(), band.height()), 1};
  const exporting::SheetSize content = exporting::sheet_content_size(job.layout);
  draw_sheet_header(d, job, content.width);
  if (const auto* canvas = std::get_if<exporting::SheetCanvas>(&job.layout)) {
    draw_canvas_cards(d, canvas->cards, exporting::canvas_scale(*canvas));
    return;
  }
  const auto& rows = std::get<exporting::SheetRows>(job.layout);
  double y = exporting::kSheetHeaderHeight;
  for (const auto& row : rows.rows) {
    const double h = exporting::effective_row_height(row.height);
    if (y * g.scale > top + band.height()) break;
    if ((y + h) * g.scale >= top) draw_sheet_row(d, row, rows.width, y, 1);
    y += h + exporting::kSheetRowGap;
  }
}

QImage make_band(const exporting::PngGeometry& g, int64_t band_rows) {
  QImage band(static_cast<int>(g.width), static_cast<int>(band_rows), QImage::Format_RGB32);
  band.setDotsPerMeterX(kDotsPerMeter72);
  band.setDotsPerMeterY(kDotsPerMeter72);
  return band;
}

bool encode_band(PngWriter& w, const QImage& band, int64_t count) {
  std::vector<png_bytep> rows(static_cast<size_t>(count));
  for (int64_t r = 0; r < count; ++r) {
    rows[r] = const_cast<png_bytep>(band.constScanLine(static_cast<int>(r)));
  }
  return png_rows(w, rows.data(), static_cast<png_uint_32>(count));
}

// Two bands take turns: one is drawn while the other is compressed on a thread of its own.
Status encode_bands(PngWriter& w, const exporting::SheetJob& job, const exporting::PngGeometry& g) {
  const int64_t band_rows = std::clamp<int64_t>(kBandBytes / (g.width * 4), 16, g.height);
  QImage bands[2] = {make_band(g, band_rows), make_band(g, band_rows)};
  if (bands[0].isNull() || bands[1].isNull()) {
    return Error("the sheet is too large to render as an image");
  }
  if (!png_start(w, static_cast<png_uint_32>(g.width), static_cast<png_uint_32>(g.height))) {
    return Error("writing the PNG failed");
  }
  PictureCache cache;
  PicturePrefetch prefetch(sheet_picture_requests(job, false), prefetch_threads());
  std::future<bool> encoding;
  int turn = 0;
  for (int64_t top = 0; top < g.height; top += band_rows, turn ^= 1) {
    draw_band(bands[turn], top, job, g, cache, prefetch);
    cache.next_band();
    if (encoding.valid() && !encoding.get()) return Error("writing the PNG failed");
    const int64_t count = std::min(band_rows, g.height - top);
    encoding = std::async(std::launch::async,
                          [&w, &band = bands[turn], count] { return encode_band(w, band, count); });
  }
  if (encoding.valid() && !encoding.get()) return Error("writing the PNG failed");
  if (!png_finish(w)) return Error("writing the PNG failed");
  return {};
}

}  // namespace

Status draw_png_sheet(const exporting::SheetJob& job, int fd) {
  const exporting::PngGeometry g = exporting::png_geometry(job.layout);
  PngWriter w;
  int own = ::dup(fd);
  if (own >= 0) w.file = ::fdopen(own, "wb");
  if (!w.file) {
    if (own >= 0) ::close(own);
    return Error("cannot create the PNG file");
  }
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (w.png) w.info = png_create_info_struct(w.png);
  Status st = w.info ? encode_bands(w, job, g) : Status(Error("cannot create the PNG file"));
  png_destroy_write_struct(w.png ? &w.png : nullptr, w.info ? &w.info : nullptr);
  const bool closed = std::fclose(w.file) == 0;
  if (st && !closed) st = Error("writing the PNG failed");
  if (st) {
    if (auto flushed = flush_sheet_file(fd); !flushed) {
      st = std::move(flushed).error().context("writing the PNG failed");
    }
  }
  return st;
}

}  // namespace tessarine::sheet
