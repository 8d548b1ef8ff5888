/*
 * Checks the size arithmetic of an exported sheet: content size, PDF page size, PNG pixel size and
 * the split of rows over pages. Two small builders turn row heights or a canvas size into a
 * layout, and tables of named cases push these through the functions, printing the case name on
 * failure. The expected numbers hang together: a page is 80 wider than its content, and the PNG
 * cases start from content plus the same margins. Pagination works on bare rows, and its pages are
 * flattened into one list so that a single comparison covers the placements.
 */
#include "tessarine/export/sheet_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tessarine;

namespace {

exporting::SheetLayout rows_of(std::vector<float> heights) {
  exporting::SheetRows rows;
  for (float h : heights) rows.rows.push_back(exporting::SheetRow{h, {}});
  return rows;
}

exporting::SheetLayout canvas(float w, float h) { return exporting::SheetCanvas{w, h, {}}; }

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Broken heights still count as rows: {NaN, -5, infinity, 100} gives 114 above the rows, 100 of
// height and 3 gaps of 12, together 250. The canvas of 500 by 100.25 has 214.25 of content height;
// 40 more makes 254.25, which the page rounds up to 255.
TEST(SheetGeometry, ContentAndPageSizes) {
  struct Case {
    const char* name;
    exporting::SheetLayout layout;
    exporting::SheetSize content, pdf_page;
  } cases[] = {
      {"no rows", rows_of({}), {1120, 114}, {1200, 1697}},
      {"rows and gaps", rows_of({240, 200}), {1120, 114 + 440 + 12}, {1200, 1697}},
      {"broken row heights count 0",
       rows_of({kNaN, -5, kInf, 100}),
       {1120, 114 + 100 + 36},
       {1200, 1697}},
      {"canvas drawn at half size", canvas(12000, 3000), {6000, 1614}, {6080, 1654}},
      {"tall canvas", canvas(1000, 12000), {500, 6114}, {580, 6154}},
      {"small canvas never enlarged", canvas(300, 200), {360, 314}, {440, 354}},
      {"narrow canvas widened to 360", canvas(100, 50), {360, 164}, {440, 204}},
      {"fractional canvas height rounds the page up",
       canvas(500, 100.25f),
       {500, 214.25},
       {580, 255}},
  };
  for (const auto& c : cases) {
    exporting::SheetSize content = exporting::sheet_content_size(c.layout);
    exporting::SheetSize page = exporting::pdf_page_size(c.layout);
    EXPECT_DOUBLE_EQ(content.width, c.content.width) << c.name;
    EXPECT_DOUBLE_EQ(content.height, c.content.height) << c.name;
    EXPECT_DOUBLE_EQ(page.width, c.pdf_page.width) << c.name;
    EXPECT_DOUBLE_EQ(page.height, c.pdf_page.height) << c.name;
  }
}

// The scale is 2 until a side would pass 30000 pixels. A row of 240 gives 240 + 114 + 40 = 394,
// doubled 788. A row of 19886 gives 20040, so the scale drops to about 1.497 and the width 1200
// becomes 1796. For the immense row the width works out near 0.036 and is held at 1.
TEST(SheetGeometry, PngScaleRule) {
  struct Case {
    const char* name;
    exporting::SheetLayout layout;
    double scale;
    int64_t width, height;
  } cases[] = {
      {"one row of squares at twice the size", rows_of({240}), 2, 2400, 788},
      {"content 20000 high is held to 30000 pixels", rows_of({19886}), 30000.0 / 20040, 1796,
       30000},
      {"wide canvas", canvas(12000, 3000), 2, 12160, 3308},
      {"an immense row cannot exceed 30000 either way", rows_of({1e9f}), 30000.0 / (1e9 + 154), 1,
       30000},
  };
  for (const auto& c : cases) {
    exporting::PngGeometry g = exporting::png_geometry(c.layout);
    EXPECT_DOUBLE_EQ(g.scale, c.scale) << c.name;
    EXPECT_EQ(g.width, c.width) << c.name;
    EXPECT_EQ(g.height, c.height) << c.name;
  }
}

struct Placed {
  size_t page, row;
  double y, scale;
  friend bool operator==(const Placed&, const Placed&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Placed& p) {
    return os << "{page " << p.page << " row " << p.row << " y " << p.y << " s " << p.scale << "}";
  }
};

std::vector<Placed> flat(const std::vector<exporting::SheetPage>& pages) {
  std::vector<Placed> out;
  // A page without rows leaves no trace in the list, so the page count has to be compared
  // separately.
  for (size_t p = 0; p < pages.size(); ++p) {
    for (const auto& r : pages[p].rows) out.push_back({p, r.row, r.y, r.scale});
  }
  return out;
}

TEST(PaginateRows, PagesOfA4Proportions) {
  // Usable height is 1697 less 40 at either end. A first row of 1543 ends at 114 + 1543 = 1657 and
  // stays, while 1543.02 ends past the 0.01 of tolerance.
  const double H = 1697;  // usable 1617, rows end at or above 1657.01
  struct Case {
    const char* name;
    std::vector<float> heights;
    size_t pages;
    std::vector<Placed> placed;
  } cases[] = {
      {"no rows: one page with the header", {}, 1, {}},
      {"first page below the header, later pages from 40",
       {240, 240, 240, 240, 240, 240, 240},
       2,
       {{0, 0, 114, 1},
        {0, 1, 366, 1},
        {0, 2, 618, 1},
        {0, 3, 870, 1},
        {0, 4, 1122, 1},
        {0, 5, 1374, 1},
        {1, 6, 40, 1}}},
      {"a row ending exactly at the bottom margin stays", {1543}, 1, {{0, 0, 114, 1}}},
      {"a row 0.02 further moves on", {1543.02f}, 2, {{1, 0, 40, 1}}},
      {"a row of exactly the usable height fits a page",
       {100, 1617},
       2,
       {{0, 0, 114, 1}, {1, 1, 40, 1}}},
      {"a taller row gets a page of its own, shrunk; the next row starts a page",
       {100, 3234, 100},
       3,
       {{0, 0, 114, 1}, {1, 1, 40, 0.5}, {2, 2, 40, 1}}},
      {"a first row taller than a page leaves the header alone",
       {2000},
       2,
       {{1, 0, 40, 1617.0 / 2000}}},
      {"broken heights count 0", {kNaN, 100}, 1, {{0, 0, 114, 1}, {0, 1, 126, 1}}},
  };
  for (const auto& c : cases) {
    std::vector<exporting::SheetRow> rows;
    for (float h : c.heights) rows.push_back(exporting::SheetRow{h, {}});
    auto pages = exporting::paginate_rows(rows, H);
    EXPECT_EQ(pages.size(), c.pages) << c.name;
    EXPECT_EQ(flat(pages), c.placed) << c.name;
  }
}

}  // namespace
