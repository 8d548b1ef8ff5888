/*
 * Writes a sheet as a PDF through a descriptor the caller has opened. draw_pdf_sheet sets up the
 * writer, lets draw_pages paint the layout, then pushes the data out step by step: painter, Qt's
 * file buffer, storage. A canvas goes on a single page, while rows are spread over as many as
 * pagination gives.
 */
#include <sys/stat.h>

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "sheet_draw.hpp"
#include "sheet_formats.hpp"
#include "sheet_output.hpp"
#include "tessarine/export/sheet_geometry.hpp"

namespace tessarine::sheet {

namespace {

void draw_pages(QPdfWriter& writer, QPainter& painter, const exporting::SheetJob& job,
                const exporting::SheetSize& page) {
  // The requests are made for PDF pages so that their sizes match the shrunk rows drawn below.
  // Leaving this function joins the decoding threads.
  PicturePrefetch prefetch(sheet_picture_requests(job, true), prefetch_threads());
  // No picture cache, and an empty band, so nothing is skipped as out of view.
  SheetDraw d{painter, true, nullptr, &prefetch, QRectF(), 1};
  if (const auto* canvas = std::get_if<exporting::SheetCanvas>(&job.layout)) {
    draw_sheet_header(d, job, exporting::sheet_content_size(job.layout).width);
    draw_canvas_cards(d, canvas->cards, exporting::canvas_scale(*canvas));
    return;
  }
  const auto& rows = std::get<exporting::SheetRows>(job.layout);
  const auto pages = exporting::paginate_rows(rows.rows, page.height);
  for (size_t i = 0; i < pages.size(); ++i) {
    // The writer starts with its first page open, so three pages need two calls.
    if (i > 0) writer.newPage();
    if (i == 0) draw_sheet_header(d, job, rows.width);
    for (const auto& placed : pages[i].rows) {
      draw_sheet_row(d, rows.rows[placed.row], rows.width, placed.y, placed.scale);
    }
  }
}

}  // namespace

Status draw_pdf_sheet(const exporting::SheetJob& job, int fd) {
  QFile file;
  // The descriptor stays the caller's and is still needed below for flushing and fstat.
  if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
    return Error(file.errorString().toStdString()).context("cannot create the PDF file");
  }
  const exporting::SheetSize page = exporting::pdf_page_size(job.layout);
  {
    QPdfWriter writer(&file);
    writer.setResolution(72);  // one unit of the painter is one point
    writer.setTitle(QString::fromStdString(job.title));
    writer.setCreator(QStringLiteral("Tessarine"));
    // The layout has no margins, so the painter's origin is the page corner. ExactMatch keeps Qt
    // from replacing the size with a standard one that is merely close.
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(page.width, page.height), QPageSize::Point,
                                               QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer)) return Error("cannot create the PDF file");
    draw_pages(writer, painter, job, page);
    // Ending the painter completes the document, so it has to come before the file is flushed.
    if (!painter.end()) return Error("writing the PDF failed");
  }
  // Qt's buffer goes to the system first; fsync cannot flush bytes still held in the process.
  if (!file.flush() || file.error() != QFileDevice::NoError) {
    return Error(file.errorString().toStdString()).context("writing the PDF failed");
  }
  if (auto st = flush_sheet_file(fd); !st)
    return std::move(st).error().context("writing the PDF failed");
  struct stat info;
  // A last check that catches an empty file even when no earlier step reported an error.
  if (::fstat(fd, &info) != 0 || info.st_size <= 0) return Error("writing the PDF failed");
  return {};
}

}  // namespace tessarine::sheet
