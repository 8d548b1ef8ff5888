// Sheets written to disk and read back with the poppler tools: page sizes, pagination, headers,
// metadata and the pixel size of PNGs.
#include "write_sheet.hpp"

#include <QImageReader>
#include <cmath>
#include <fstream>
#include <thread>

#include "sheet_fixtures.hpp"

using namespace tessarine;
using namespace sheet_test;

namespace {

// Each test gets a new fixture object, so `dir` starts fresh and a test can compare the whole file
// list with what it wrote.
class WriteSheet : public testing::Test {
 protected:
  static void SetUpTestSuite() { tessarine::test::qt_app(); }  // fonts need the application
  TempDir dir;
};

// The pixel probes tell a card from the bare page by these fills, sampling two pixels either side
// of an expected edge so that smoothing there does not matter.
constexpr QRgb kCardFill = 0xFFF4F4F2;
constexpr QRgb kWhite = 0xFFFFFFFF;

// Rows of one full-width note card each, titled "Row {i}".
std::vector<exporting::SheetRow> note_rows(const std::vector<float>& heights) {
  std::vector<exporting::SheetRow> rows;
  for (size_t i = 0; i < heights.size(); ++i) {
    // 1120 is the 1200 wide sheet less two margins of 40. The index in the title shows which page
    // a row landed on.
    rows.push_back(row_of(heights[i], {note_card("Row " + std::to_string(i), "")}, 1120));
  }
  return rows;
}

// Rows may reach down to 1697 - 40 = 1657. From 114, six rows take 1440 and leave 103 for their
// gaps, while a seventh would end beyond 1794; from 40, a seventh would end beyond 1720.
TEST_F(WriteSheet, RowsPdfPagesHeaderAndMetadata) {
  // 14 rows of 240: six below the header, six on the second page from y = 40, two on the third.
  exporting::SheetJob job = rows_job(note_rows(std::vector<float>(14, 240)), "Spring Café");
  const auto out = dir / "rows.pdf";
  auto st = sheet::write_sheet(job, out, exporting::SheetFormat::Pdf);
  ASSERT_TRUE(st) << st.error().message();

  PdfInfo info = pdf_info(out);
  EXPECT_EQ(info.pages, 3);
  EXPECT_EQ(info.title, "Spring Café");
  EXPECT_EQ(info.creator, "Tessarine");
  for (const auto& size : info.page_sizes) {
    EXPECT_EQ(size, std::make_pair(1200.0, 1697.0));
  }

  const std::string p1 = pdf_text(out, 1), p2 = pdf_text(out, 2), p3 = pdf_text(out, 3);
  EXPECT_NE(p1.find("Spring Café"), std::string::npos) << p1;
  EXPECT_NE(p1.find("3 items · 5 March 2025"), std::string::npos) << p1;
  for (int i = 0; i < 14; ++i) {
    const std::string& page = i < 6 ? p1 : i < 12 ? p2 : p3;
    // The line break ends the match, so that "Row 1" is not found in "Row 10".
    EXPECT_NE(page.find("Row " + std::to_string(i) + "\n"), std::string::npos) << i;
  }
  EXPECT_EQ(p2.find("Café"), std::string::npos) << "the header is on the first page only";
  EXPECT_EQ(p2.find("March"), std::string::npos);

  // Page 1: the first row starts at 114 below the header; later pages start at 40.
  QImage page1 = pdf_page_image(out, 1), page2 = pdf_page_image(out, 2);
  // At the default 72 dpi a pixel is a point, so probes use sheet coordinates.
  EXPECT_TRUE(near(page1.pixel(600, 112), kWhite));
  EXPECT_TRUE(near(page1.pixel(600, 116), kCardFill));
  EXPECT_TRUE(near(page2.pixel(600, 38), kWhite));
  EXPECT_TRUE(near(page2.pixel(600, 42), kCardFill));
  EXPECT_TRUE(near(page2.pixel(38, 100), kWhite));
  EXPECT_TRUE(near(page2.pixel(42, 100), kCardFill));
  EXPECT_TRUE(near(page2.pixel(1158, 100), kCardFill));
  EXPECT_TRUE(near(page2.pixel(1162, 100), kWhite));
}

// A page offers 1697 - 80 = 1617 of height, so a row of 3234 is scaled by 0.5. Its width of 1120
// becomes 560, which leaves (1200 - 560) / 2 = 320 on each side.
TEST_F(WriteSheet, RowTallerThanAPageIsAloneShrunkAndCentred) {
  exporting::SheetJob job = rows_job(note_rows({240, 3234, 240}));
  const auto out = dir / "tall.pdf";
  ASSERT_TRUE(sheet::write_sheet(job, out, exporting::SheetFormat::Pdf));
  EXPECT_EQ(pdf_info(out).pages, 3);
  EXPECT_NE(pdf_text(out, 2).find("Row 1"), std::string::npos);
  EXPECT_NE(pdf_text(out, 3).find("Row 2"), std::string::npos);

  // Drawn at half size: 560 wide from x = 320, 1617 high from y = 40.
  QImage page = pdf_page_image(out, 2);
  EXPECT_TRUE(near(page.pixel(318, 800), kWhite));
  EXPECT_TRUE(near(page.pixel(322, 800), kCardFill));
  EXPECT_TRUE(near(page.pixel(878, 800), kCardFill));
  EXPECT_TRUE(near(page.pixel(882, 800), kWhite));
  EXPECT_TRUE(near(page.pixel(600, 1655), kCardFill));
  EXPECT_TRUE(near(page.pixel(600, 1659), kWhite));
}

// Even a page without the header has only 1617 for a row of 2000, so the row moves to the second
// page and is not squeezed in below the header.
TEST_F(WriteSheet, FirstRowTallerThanAPageLeavesTheHeaderAlone) {
  exporting::SheetJob job = rows_job(note_rows({2000}), "Lonely header");
  const auto out = dir / "header.pdf";
  ASSERT_TRUE(sheet::write_sheet(job, out, exporting::SheetFormat::Pdf));
  EXPECT_EQ(pdf_info(out).pages, 2);
  const std::string p1 = pdf_text(out, 1);
  EXPECT_NE(p1.find("Lonely header"), std::string::npos);
  EXPECT_EQ(p1.find("Row 0"), std::string::npos);
}

// The page is the drawn canvas plus 80 across and 114 + 40 = 154 down: 12000 x 3000 is halved to
// 6000 x 1500, giving 6080 x 1654. Small canvases are not enlarged, so 50 high gives 204, but the
// page stays 440 wide for both 100 and 300.
TEST_F(WriteSheet, CanvasPdfIsOnePageOfItsScaledSize) {
  struct Case {
    float w, h;
    std::pair<double, double> page;
  } cases[] = {
      {12000, 3000, {6080, 1654}},
      {100, 50, {440, 204}},
      {300, 200, {440, 354}},
  };
  for (const auto& c : cases) {
    exporting::SheetJob job = canvas_job(c.w, c.h, {{note_card("Everything", ""), 0, 0, c.w, c.h}});
    const auto out = dir / "canvas.pdf";
    ASSERT_TRUE(sheet::write_sheet(job, out, exporting::SheetFormat::Pdf));
    PdfInfo info = pdf_info(out);
    EXPECT_EQ(info.pages, 1);
    ASSERT_EQ(info.page_sizes.size(), 1u);
    EXPECT_EQ(info.page_sizes[0], c.page) << c.w << "x" << c.h;
    EXPECT_NE(pdf_text(out, 1).find("Canvas"), std::string::npos);
  }
  // The 12000 x 3000 card is drawn at half size from (40, 114).
  exporting::SheetJob job = canvas_job(12000, 3000, {{note_card("", ""), 2000, 1000, 2000, 2000}});
  const auto out = dir / "half.pdf";
  ASSERT_TRUE(sheet::write_sheet(job, out, exporting::SheetFormat::Pdf));
  QImage page = pdf_page_image(out, 1);
  // The card's left edge is 40 + 2000 / 2 = 1040 and its top is 114 + 1000 / 2 = 614.
  EXPECT_TRUE(near(page.pixel(1038, 1000), kWhite));
  EXPECT_TRUE(near(page.pixel(1042, 1000), kCardFill));
  EXPECT_TRUE(near(page.pixel(1500, 612), kWhite));
  EXPECT_TRUE(near(page.pixel(1500, 616), kCardFill));
}

TEST_F(WriteSheet, PngPixelSizes) {
  const auto square = make_picture(dir / "square.png", 64, 64);
  struct Case {
    const char* name;
    exporting::SheetJob job;
    QSize size;
  } cases[] = {
      {"three squares at twice the size",
       rows_job({row_of(240, {image_card(square), image_card(square), image_card(square)}, 240)}),
       QSize(2400, 788)},
      {"a sheet 20040 high is 30000 pixels high", rows_job(note_rows({19886})), QSize(1796, 30000)},
      {"a canvas", canvas_job(12000, 3000, {{image_card(square), 0, 0, 3000, 3000}}),
       QSize(12160, 3308)},
  };
  for (const auto& c : cases) {
    const auto out = dir / "sheet.png";
    auto st = sheet::write_sheet(c.job, out, exporting::SheetFormat::Png);
    ASSERT_TRUE(st) << st.error().message();
    QImageReader reader(QString::fromStdString(out.string()));
    EXPECT_EQ(reader.format(), "png") << c.name;
    EXPECT_EQ(reader.size(), c.size) << c.name;
  }
}

TEST_F(WriteSheet, TallPngIsDrawnAcrossItsBandsWithoutSeams) {
  // A sheet 30000 pixels high is drawn in bands; the note card must be continuous across them.
  const auto out = dir / "tall.png";
  ASSERT_TRUE(sheet::write_sheet(rows_job(note_rows({19886})), out, exporting::SheetFormat::Png));
  QImageReader reader(QString::fromStdString(out.string()));
  // Zero lifts Qt's limit on decoded image memory; this picture needs about 215 MB at four bytes a
  // pixel.
  reader.setAllocationLimit(0);
  QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(image.isNull());
  const double p = 30000.0 / 20040;
  const int x = image.width() / 2;
  int wrong = 0;
  // The card spans 114 to 20000 in sheet units; the scan stays a little inside both ends. Counting
  // bad pixels gives one failure for a seam instead of thousands.
  for (int y = static_cast<int>(std::ceil(120 * p)); y < static_cast<int>(20000 * p) - 8; ++y) {
    wrong += !near(image.pixel(x, y), kCardFill);
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(near(image.pixel(x, 29999), kWhite));
  EXPECT_TRUE(near(image.pixel(5, 5000), kWhite));
}

TEST_F(WriteSheet, ReplacesAnExistingFileAndLeavesNothingElse) {
  const auto out = dir / "board.pdf";
  {
    std::ofstream old(out);
    old << "old content";
  }
  ASSERT_TRUE(sheet::write_sheet(rows_job(note_rows({240})), out, exporting::SheetFormat::Pdf));
  EXPECT_EQ(pdf_info(out).pages, 1);
  // The exact list also catches a temporary file left beside the result.
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"board.pdf"});
}

TEST_F(WriteSheet, SheetsWrittenAtOnceDoNotMeet) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so each thread writes its own element without a lock.
  std::vector<Status> results(4);
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&, i] {
      results[i] = sheet::write_sheet(rows_job(note_rows({240, 240})), dir / "same.png",
                                      exporting::SheetFormat::Png);
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_TRUE(r);
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"same.png"});
}

}  // namespace
