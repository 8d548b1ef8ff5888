/*
 * Pins down how a list of aspects is broken into rows of whole-pixel boxes. A table gives exact
 * rows for small inputs, and a longer list is checked for what holds in general: order, height
 * range, right edge. Then relaid_rows, which starts from the old rows, must equal justified_rows
 * run on the changed list, so the second serves as the reference for the first. The last test
 * calls layout_row directly for a single row.
 */
#include "tessarine/layout/justified_rows.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <random>

using namespace tessarine;

namespace tessarine {
void PrintTo(const layout::LayoutRow& row, std::ostream* os) {
  *os << "{h " << row.height << ":";
  for (const auto& it : row.items)
    *os << " [" << it.index << " x" << it.x << " w" << it.width << "]";
  *os << "}";
}
}  // namespace tessarine

namespace {

struct Case {
  const char* name;
  std::vector<float> aspects;
  float width, target, gap;
  std::vector<layout::LayoutRow> rows;
};

// Takes the height first, the reverse of LayoutRow's own order, so the table reads as a height
// followed by its {index, x, width} boxes.
layout::LayoutRow row(float height, std::vector<layout::LayoutItem> items) {
  return layout::LayoutRow{std::move(items), height};
}

// The first full row in numbers: three items of 1.5 at height 200 with two gaps take 920 < 1000,
// the fourth makes 1130, so the row closes at (1000 - 30) / 5.5 = 176.36. Widths are cut to 264,
// and the last item gets 1000 - 822 = 178 instead of 176. Where the height is held at half the
// target, 105, the aspects 0.5 and 4 give 52 and 420, and the second is cut to 300 - 62 = 238.
const Case kCases[] = {
    {"no items give no rows", {}, 1000, 200, 10, {}},
    {"full row scaled down, last item takes the rounding loss; last row keeps the target",
     {1.5f, 1.5f, 1.5f, 1.0f, 0.707f, 1.2f},
     1000,
     200,
     10,
     {row(176, {{0, 0, 264}, {1, 274, 264}, {2, 548, 264}, {3, 822, 178}}),
      row(200, {{4, 0, 141}, {5, 151, 240}})}},
    {"a single wide item is held at half the target and cut to the width",
     {4},
     300,
     210,
     10,
     {row(105, {{0, 0, 300}})}},
    {"held at half the target, the last item shrinks so the row ends at the width",
     {0.5f, 4, 4},
     300,
     210,
     10,
     {row(105, {{0, 0, 52}, {1, 62, 238}}), row(105, {{2, 0, 300}})}},
    {"aspects are clamped to 0.25 .. 4",
     {10, 0.1f, 0.1f},
     2000,
     100,
     0,
     {row(100, {{0, 0, 400}, {1, 400, 25}, {2, 425, 25}})}},
    {"the last row is neither scaled nor stretched",
     {1, 1, 1},
     1000,
     200,
     10,
     {row(200, {{0, 0, 200}, {1, 210, 200}, {2, 420, 200}})}},
    {"a natural width equal to the available width closes the row",
     {1, 1, 1},
     410,
     200,
     10,
     {row(200, {{0, 0, 200}, {1, 210, 200}}), row(200, {{2, 0, 200}})}},
    {"a width below 1 counts as 1: every item alone, half height, 1 wide",
     {1, 2},
     -50,
     210,
     10,
     {row(105, {{0, 0, 1}}), row(105, {{1, 0, 1}})}},
    {"the sheet's parameters: two rows of squares and a short last row",
     {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
     1120,
     240,
     12,
     // 4 squares at 240 plus gaps 996 < 1120; the fifth makes 1248: (1120 - 48) / 5 = 214.4.
     {row(214, {{0, 0, 214}, {1, 226, 214}, {2, 452, 214}, {3, 678, 214}, {4, 904, 216}}),
      row(214, {{5, 0, 214}, {6, 226, 214}, {7, 452, 214}, {8, 678, 214}, {9, 904, 216}})}},
    {"a portrait run fills the row at a fractional height",
     {0.75f, 0.75f, 0.75f},
     500,
     240,
     10,
     // 0.75 * 240 * 3 + 20 = 560 >= 500: (500 - 20) / 2.25 = 213.33
     {row(213, {{0, 0, 160}, {1, 170, 160}, {2, 340, 160}})}},
};

class JustifiedRows : public testing::TestWithParam<Case> {};

TEST_P(JustifiedRows, PlacesEveryItemToThePixel) {
  const Case& c = GetParam();
  EXPECT_EQ(layout::justified_rows(c.aspects, c.width, c.target, c.gap), c.rows);
}

// GoogleTest allows only letters, digits and underscores in these names, so the index stands in
// for the case's name: case3 is the fourth entry of the table.
INSTANTIATE_TEST_SUITE_P(Cases, JustifiedRows, testing::ValuesIn(kCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(JustifiedRows, EveryIndexOnceInOrderAndFullRowsEndAtTheWidth) {
  std::vector<float> aspects;
  // 37 and 23 share no factor, so 23 items in a row get 23 different aspects, from 0.3 to 4.04,
  // the largest just over the clamp at 4.
  for (int i = 0; i < 97; ++i) aspects.push_back(0.3f + static_cast<float>((i * 37) % 23) * 0.17f);
  auto rows = layout::justified_rows(aspects, 1337, 217, 10);
  uint64_t next = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (const auto& it : rows[r].items) EXPECT_EQ(it.index, next++);
    EXPECT_LE(rows[r].height, 217);
    // Half the target is 108.5, cut to whole pixels.
    EXPECT_GE(rows[r].height, 108);
    // The last row is left out, as it may end short of the width.
    if (r + 1 < rows.size()) {
      const auto& tail = rows[r].items.back();
      EXPECT_EQ(tail.x + tail.width, 1337) << "row " << r;
    }
  }
  // The loop would not notice items missing at the end; this count does.
  EXPECT_EQ(next, aspects.size());
}

// A list changed in one stretch (aspects changed, items put in or taken out, at the start, the
// middle or the end) re-laid from the old rows equals the list laid out whole.
TEST(RelaidRows, EqualLayingTheChangedListOutWhole) {
  // A fixed seed, so a failing round comes up again on the next run.
  std::mt19937 rng(23);
  // n must be at least 1, since n - 1 wraps around at 0; hence the + 1 below where a range may be
  // empty.
  auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  // 0.2 to 4.1, a little past both clamps.
  auto aspect = [&] { return 0.2f + static_cast<float>(below(40)) * 0.1f; };
  for (int round = 0; round < 400; ++round) {
    std::vector<float> before(below(120));
    for (float& a : before) a = aspect();
    const float width = 300 + static_cast<float>(below(1200));
    const float target = 100 + static_cast<float>(below(200));
    const auto old_rows = layout::justified_rows(before, width, target, 10);

    // Replace before[from, from + taken) by `put` new aspects: a stretch of the same size
    // changes aspects only, and now and then to the very same ones.
    const size_t from = below(before.size() + 1);
    const size_t taken = below(std::min<size_t>(before.size() - from, 6) + 1);
    // Every third round keeps the length; the others put in 0 to 5, whatever was taken out.
    const size_t put = round % 3 == 0 ? taken : below(6);
    std::vector<float> after(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(from));
    for (size_t i = 0; i < put; ++i)
      after.push_back(round % 9 == 0 && put == taken ? before[from + i] : aspect());
    after.insert(after.end(), before.begin() + static_cast<std::ptrdiff_t>(from + taken),
                 before.end());
    // from and tail count the unchanged items at the two ends; what lies between them in after is
    // the changed stretch.
    const size_t tail = before.size() - from - taken;
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(layout::relaid_rows(old_rows, before.size(), after, from, tail, width, target, 10),
              layout::justified_rows(after, width, target, 10));
  }
}

TEST(LayoutRow, EmptyRangeAndUnjustifiedRow) {
  std::vector<float> aspects = {1, 2};
  EXPECT_TRUE(layout::layout_row(aspects, 1, 0, true, 100, 10, 500).items.empty());
  // The second index is inclusive. Widths come from the height before it is cut: 2 * 99.9 gives
  // 199, where 2 * 99 would give 198.
  layout::LayoutRow r = layout::layout_row(aspects, 0, 1, false, 99.9f, 10, 500);
  EXPECT_EQ(r, row(99, {{0, 0, 99}, {1, 109, 199}}));
  // Justified over an overflowing row, the last item keeps at least 1.
  r = layout::layout_row(aspects, 0, 1, true, 300, 10, 200);
  // Item 0 is 300 wide, so item 1 starts at 310, and 200 - 310 would leave it -110.
  EXPECT_EQ(r.items.back().width, 1);
}

}  // namespace
