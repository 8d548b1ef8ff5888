/*
 * Checks the cached arrangement of pictures in justified rows. `refresh_layout_cache` turns its
 * inputs into a key, compares it with the cached one and returns whether it built anything; a
 * build fills both the cache and the list of row sizes. A long search is answered in two calls
 * with the same key, first with some full rows and then with everything, so the order of calls
 * matters there.
 */
#include "tessarine/board/layout_cache.hpp"

#include <gtest/gtest.h>

#include "board_fixture.hpp"

using namespace tessarine;
using namespace tessarine::testing_support;

namespace {

class LayoutCacheTest : public BoardTest {
 protected:
  board::LayoutInputs inputs(const Id& on) {
    board::LayoutInputs in;
    in.view = board::MainView::board_view(on);
    // 76 of the content width is not available to the rows.
    in.content_width = 1076;  // a layout width of 1000
    return in;
  }
  std::optional<board::JustifiedLayout> cache;
  board::RowSizes sizes;
};

TEST_F(LayoutCacheTest, FourPicturesMakeOneJustifiedRow) {
  const Id b = board();
  std::vector<Id> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(item(b, ItemKind::Image, i, std::nullopt, 1500, 1000));

  ASSERT_TRUE(board::refresh_layout_cache(cache, sizes, lib, inputs(b)));
  ASSERT_EQ(cache->rows.size(), 1u);
  const layout::LayoutRow& row = cache->rows[0];
  // Three gaps of 10 leave 970, or 242.5 for each picture; at 3:2 that is 161.67 high, cut to 161.
  EXPECT_EQ(row.height, 161);
  std::vector<float> xs, widths;
  for (const auto& it : row.items) {
    xs.push_back(it.x);
    widths.push_back(it.width);
  }
  EXPECT_EQ(xs, (std::vector<float>{0, 252, 504, 756}));
  // Widths are cut to whole numbers and the last picture takes what is left, 1000 - 756 = 244, so
  // the row ends exactly at the edge.
  EXPECT_EQ(widths, (std::vector<float>{242, 242, 242, 244}));
  EXPECT_EQ(cache->ids, ids);  // custom order
  ASSERT_EQ(sizes->size(), 1u);
  // The row's size includes the gap of 10 below it: 161 + 10 = 171.
  EXPECT_EQ((*sizes)[0], (std::pair<float, float>{1000, 171}));
}

TEST_F(LayoutCacheTest, RebuiltOnlyWhenTheKeyChanges) {
  const Id b = board();
  item(b);
  board::LayoutInputs in = inputs(b);
  in.content_width = 876.2f;  // layout width 800.2
  ASSERT_TRUE(board::refresh_layout_cache(cache, sizes, lib, in));
  // Copying the shared pointer keeps the first list alive, as a view still drawing from it would.
  const board::RowSizes first_sizes = sizes;

  struct Step {
    const char* name;
    void (*change)(board::LayoutInputs&);
    bool rebuilt;
  };
  const Step steps[] = {
      {"same inputs", [](board::LayoutInputs&) {}, false},
      {"width 800.2 to 800.4 rounds the same",
       [](board::LayoutInputs& i) { i.content_width = 876.4f; }, false},
      {"zoom 1.0 to 1.005 is 100 either way", [](board::LayoutInputs& i) { i.grid_zoom = 1.005f; },
       false},
      {"zoom 1.15", [](board::LayoutInputs& i) { i.grid_zoom = 1.15f; }, true},
      {"width 801", [](board::LayoutInputs& i) { i.content_width = 877; }, true},
      {"library revision", [](board::LayoutInputs& i) { i.revision = 7; }, true},
      {"search", [](board::LayoutInputs& i) { i.search = "cat"; }, true},
      {"search compared byte for byte", [](board::LayoutInputs& i) { i.search = "Cat"; }, true},
      {"tag filter", [](board::LayoutInputs& i) { i.tag_filter = board::TagFilter::untagged(); },
       true},
      {"colour filter", [](board::LayoutInputs& i) { i.colour = query::ColorFamily::Red; }, true},
      {"sort", [](board::LayoutInputs& i) { i.sort = query::SortOrder::Title; }, true},
      {"view", [](board::LayoutInputs& i) { i.view = board::MainView::all_items(); }, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // The changes add up in the same inputs, so each step is compared with the state the step
    // before it left. The width 877 - 76 = 801 differs from the 800 that both 800.2 and 800.4
    // round to.
    s.change(in);
    EXPECT_EQ(board::refresh_layout_cache(cache, sizes, lib, in), s.rebuilt);
  }
  EXPECT_NE(sizes.get(), first_sizes.get());  // a rebuild gives a new list; the old one lives on
  EXPECT_EQ(first_sizes->size(), 1u);
}

TEST_F(LayoutCacheTest, ListsOnlyTheShownItems) {
  const Id b = board();
  const Id other = board("Other");
  const Id kept = item(b);
  const Id trashed = item(b);
  edit(trashed).deletedAt = 5;
  const Id elsewhere = item(other);

  board::refresh_layout_cache(cache, sizes, lib, inputs(b));
  EXPECT_EQ(cache->ids, (std::vector<Id>{kept}));

  board::LayoutInputs all = inputs(b);
  // Only the view differs from the call before, at the same revision, and that is enough for a
  // rebuild.
  all.view = board::MainView::all_items();
  board::refresh_layout_cache(cache, sizes, lib, all);
  // The live items of both boards are listed and the trashed one is still left out.
  EXPECT_EQ(cache->ids.size(), 2u);
  EXPECT_NE(std::find(cache->ids.begin(), cache->ids.end(), elsewhere), cache->ids.end());

  for (board::MainView v : {board::MainView::boards(), board::MainView::trash()}) {
    board::LayoutInputs none = inputs(b);
    none.view = v;
    // These two views show no grid of items, so the result is empty instead of keeping the rows of
    // the previous view.
    board::refresh_layout_cache(cache, sizes, lib, none);
    EXPECT_TRUE(cache->ids.empty());
    EXPECT_TRUE(cache->rows.empty());
  }
}

TEST_F(LayoutCacheTest, ALongSearchShowsItsFirstFullRowsFirstAndTheWholeAnswerNext) {
  const Id b = board();
  std::vector<Id> cats;  // four pictures fill a row
  for (int i = 0; i < 80; ++i) {
    const Id id = item(b, ItemKind::Image, i, std::nullopt, 1500, 1000);
    edit(id).title = i % 2 ? "dog" : "cat";
    if (i % 2 == 0) cats.push_back(id);
  }
  query::ItemIndex index;
  // The titles are changed before this call, as the search reads them from the index and not from
  // the library.
  index.sync(lib);
  query::LiveQuery live(0);  // any list counts as long
  board::LayoutInputs in = inputs(b);
  in.search = "cat";
  // The first answer stops at ten found items, although 40 match.
  in.first_items = 10;

  // Ten found: two full rows; the third, of two, might take more items and is held back.
  ASSERT_TRUE(board::refresh_layout_cache(cache, sizes, index, live, in));
  EXPECT_FALSE(cache->complete);
  EXPECT_EQ(cache->ids, std::vector<Id>(cats.begin(), cats.begin() + 8));
  ASSERT_EQ(cache->rows.size(), 2u);
  // A copy, because the next refresh replaces the rows in the cache.
  const std::vector<layout::LayoutRow> first_rows = cache->rows;

  // The same key again: the whole answer, whose first rows are the ones shown.
  ASSERT_TRUE(board::refresh_layout_cache(cache, sizes, index, live, in));
  EXPECT_TRUE(cache->complete);
  EXPECT_EQ(cache->ids, cats);
  // 40 pictures at four to a row. The rows already on screen must come out identical, or the
  // pictures would jump when the whole answer arrives.
  ASSERT_EQ(cache->rows.size(), 10u);
  for (size_t r = 0; r < first_rows.size(); ++r) {
    ASSERT_EQ(cache->rows[r].items.size(), first_rows[r].items.size());
    EXPECT_EQ(cache->rows[r].height, first_rows[r].height);
    for (size_t i = 0; i < first_rows[r].items.size(); ++i) {
      EXPECT_EQ(cache->rows[r].items[i].index, first_rows[r].items[i].index);
      EXPECT_EQ(cache->rows[r].items[i].width, first_rows[r].items[i].width);
    }
  }
  // With the answer complete, the same key no longer causes a build.
  EXPECT_FALSE(board::refresh_layout_cache(cache, sizes, index, live, in));
}

TEST(LayoutKey, WidthAndZoomAreSaturatingWholeNumbers) {
  // 100 - 76 would leave 24, so the floor of 200 applies.
  EXPECT_EQ(board::layout_width(100), 200);
  EXPECT_EQ(board::layout_width(1076), 1000);
  struct Case {
    float value;
    uint32_t want;
  };
  const Case cases[] = {{-5, 0},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {99.99f, 99},
                        {1e20f, UINT32_MAX},
                        {std::numeric_limits<float>::infinity(), UINT32_MAX}};
  // Converting a negative, too large or undefined float straight to an unsigned integer is
  // undefined behaviour in C++, so these values are caught first. Fractions are cut off, not
  // rounded: 99.99 gives 99.
  for (const Case& c : cases) EXPECT_EQ(board::saturating_u32(c.value), c.want) << c.value;
  board::LayoutInputs in;
  in.content_width = 876.5f;  // 800.5 rounds half away from zero
  // The key rounds the width before converting it, unlike the plain conversion above, which would
  // give 800.
  EXPECT_EQ(board::layout_key(in).width, 801u);
}

}  // namespace
