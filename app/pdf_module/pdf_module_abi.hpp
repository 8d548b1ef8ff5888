#pragma once
// What the PDF module (tessarine-pdf.so) offers the program: its file name and the functions it
// exports, looked up by name when the first PDF is read. The module holds Qt PDF, which brings
// PDFium and the codecs it links along; the program itself does not link it. Both sides are
// built from this one header; the module says which version of it it was built with, and a
// module of another version is not used.

#include <QImage>
#include <QSize>
#include <QString>

namespace tessarine::pdf_module {

inline constexpr const char* kFileName = "tessarine-pdf.so";
// Raised whenever a function below changes.
inline constexpr int kVersion = 1;

enum FirstPageStatus : int { kRendered = 0, kUnreadable = 1, kNotRendered = 2 };

using VersionFn = int (*)();
// The number of pages of the PDF at `path`; 0 when it cannot be read.
using PageCountFn = int (*)(const QString& path);
// Renders the first page of the PDF at `path` fitted into a square of `max_side` (2400 when not
// above 0), also larger than its size in points, into `page`, and gives that size in `points`.
using FirstPageFn = int (*)(const QString& path, int max_side, QImage& page, QSize& points);

inline constexpr const char* kVersionName = "tessarine_pdf_version";
inline constexpr const char* kPageCountName = "tessarine_pdf_page_count";
inline constexpr const char* kFirstPageName = "tessarine_pdf_first_page";

}  // namespace tessarine::pdf_module
