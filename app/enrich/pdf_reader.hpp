#pragma once
// Reading PDFs: the page count and the first page as a picture. Qt PDF is in a module of the
// program's own (app/pdf_module), loaded by the first call on any thread rather than with the
// program: it brings PDFium and the codecs it links along, and most starts read no PDF. When
// the module cannot be loaded every call fails with an error saying so; nothing else changes.
// Errors name no file: the caller adds what it was doing.

#include <QImage>
#include <QSize>
#include <QString>

#include "tessarine/base/error.hpp"

namespace tessarine::app {

struct PdfFirstPage {
  QImage page;   // fitted into the requested square, also when that enlarges it
  QSize points;  // the page's size in points
};

// The number of pages; an error when the file is no readable PDF.
Result<int> pdf_page_count(const QString& path);

// The first page fitted into a square of `max_side` (2400 when not above 0).
Result<PdfFirstPage> pdf_first_page(const QString& path, int max_side);

}  // namespace tessarine::app
