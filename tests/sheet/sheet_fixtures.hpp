#pragma once
// Fixtures of the sheet tests: pictures made on the spot and the poppler tools that read the
// written sheets back.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <string>

#include "support/qt_app.hpp"
#include "support/temp_dir.hpp"
#include "tessarine/export/sheet_job.hpp"

namespace sheet_test {

namespace fs = std::filesystem;

using tessarine::test::list_dir;
using tessarine::test::TempDir;

// A picture of `w` x `h` in two halves (left `left`, right `right`), saved in the format its
// extension names.
fs::path make_picture(const fs::path& path, int w, int h, QRgb left = 0xFFCC3333,
                      QRgb right = 0xFF3333CC);

// Runs a shell command; its standard output. Fails the test on a non-zero exit.
std::string run(const std::string& command);

struct PdfInfo {
  int pages = 0;
  std::string title, creator;
  std::vector<std::pair<double, double>> page_sizes;  // points
};
PdfInfo pdf_info(const fs::path& pdf);
std::string pdf_text(const fs::path& pdf, int page);  // pdftotext of one page
QImage pdf_page_image(const fs::path& pdf, int page, int dpi = 72);

// Cards and jobs written briefly.
tessarine::exporting::SheetCard note_card(std::string title, std::string text);
tessarine::exporting::SheetCard image_card(fs::path image, std::string caption = "");
tessarine::exporting::SheetCard link_card(std::string title, std::string host,
                                          std::optional<fs::path> preview = std::nullopt);
tessarine::exporting::SheetJob rows_job(std::vector<tessarine::exporting::SheetRow> rows,
                                        std::string title = "Board");
tessarine::exporting::SheetJob canvas_job(float w, float h,
                                          std::vector<tessarine::exporting::SheetCanvasCard> cards,
                                          std::string title = "Canvas");
// A row of `height` holding `cards` side by side, each `width` wide with a gap of 12.
tessarine::exporting::SheetRow row_of(float height,
                                      std::vector<tessarine::exporting::SheetCard> cards,
                                      float width);

// Whether two colours are within `tolerance` in every channel.
bool near(QRgb a, QRgb b, int tolerance = 6);

}  // namespace sheet_test
