// The PDF module: Qt PDF behind the few functions the program calls (pdf_module_abi.hpp).

#include <QPdfDocument>
#include <algorithm>
#include <cmath>

#include "pdf_module/pdf_module_abi.hpp"

using namespace tessarine::pdf_module;

extern "C" {

__attribute__((visibility("default"))) int tessarine_pdf_version() { return kVersion; }

__attribute__((visibility("default"))) int tessarine_pdf_page_count(const QString& path) {
  QPdfDocument doc;
  if (doc.load(path) != QPdfDocument::Error::None) return 0;
  return std::max(0, doc.pageCount());
}

__attribute__((visibility("default"))) int tessarine_pdf_first_page(const QString& path,
                                                                    int max_side, QImage& page,
                                                                    QSize& points) {
  QPdfDocument doc;
  if (doc.load(path) != QPdfDocument::Error::None || doc.pageCount() < 1) return kUnreadable;
  const QSizeF size = doc.pagePointSize(0);
  points = QSize(std::max(1, int(std::lround(size.width()))),
                 std::max(1, int(std::lround(size.height()))));
  // The page at the wanted size even when that is larger than its size in points.
  const int side = max_side > 0 ? max_side : 2400;
  const QSize target =
      points.scaled(QSize(side, side), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  page = doc.render(0, target);
  return page.isNull() ? kNotRendered : kRendered;
}

}  // extern "C"
