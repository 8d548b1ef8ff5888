#pragma once
// The board body's list of items with its justified rows, kept from frame to frame and built
// again only when something it depends on changes: the search, the library's revision, the
// grid zoom, the filters, the view, the sort or the layout width. Zoom and width enter as
// whole numbers, so sub-pixel changes of the window keep the layout.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tessarine/board/main_view.hpp"
#include "tessarine/layout/justified_rows.hpp"
#include "tessarine/library/query/live_query.hpp"
#include "tessarine/library/query/query.hpp"

namespace tessarine::board {

struct LayoutKey {
  std::string search;
  uint64_t revision = 0;
  uint32_t zoom = 0;  // grid zoom x 100, truncated, saturating
  TagFilter tag_filter;
  MainView view;
  query::SortOrder sort = query::SortOrder::Custom;
  std::optional<query::ColorFamily> colour;
  uint32_t width = 0;  // layout width, rounded half away from zero, saturating
  friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
};

struct JustifiedLayout {
  LayoutKey key;
  std::vector<Id> ids;         // the items of the list, in list order
  std::vector<float> aspects;  // theirs, as laid out
  std::vector<layout::LayoutRow> rows;
  // False while the list holds only the first rows of a search's answer: the rows it has are
  // those of the whole answer, and the rest follow in a later frame.
  bool complete = true;
  // The top of each row within the list (each row is its height + kGridGap tall), then the
  // bottom of the last: kept with the rows so that a paint need not add them up.
  std::vector<float> row_tops;
};

// One (width, height) per row of the rows list: the layout width and the row's height + 10.
using RowSizes = std::shared_ptr<const std::vector<std::pair<float, float>>>;

// What the board body's list depends on, as the window's state holds it.
struct LayoutInputs {
  std::string_view search;
  uint64_t revision = 0;
  float grid_zoom = 1;
  TagFilter tag_filter;
  MainView view;
  query::SortOrder sort = query::SortOrder::Custom;
  std::optional<query::ColorFamily> colour;
  float content_width = 0;
  // A search that would look at every item one by one may first give the rows of this many
  // items found from the top (more than any window shows), and the rest in a later frame.
  size_t first_items = SIZE_MAX;
};

// The width the rows are laid out in: the content width less the list's padding and its
// scroll bar, at least 200.
float layout_width(float content_width);

// A float converted to an unsigned 32-bit number towards zero, saturating (not a number: 0).
uint32_t saturating_u32(float value);

LayoutKey layout_key(const LayoutInputs& inputs);
// The query of the list the inputs show (for views that show items).
query::ItemQuery list_query(const LayoutInputs& inputs);
// Sets the row tops of `layout` from its rows and gives their sizes, laid out `width` wide.
RowSizes place_rows(JustifiedLayout& layout, float width);

// The grid zoom the rows are laid out with. The zoom steps keep the preference within 0.6 to
// 2.0; a value from a preferences file edited by hand is brought into that range (one not above
// 0, or not a number, counts as 1), so that rows never grow to heights the view cannot scroll.
float usable_grid_zoom(float grid_zoom);

// The target row height of the rows view: 210 x the grid zoom.
inline float grid_row_height(float grid_zoom) { return 210.0f * grid_zoom; }
inline constexpr float kGridGap = 10;

// Keeps `cache` for the frame: unchanged when its key equals the frame's and it is complete,
// else rebuilt from the
// list `live` keeps over `index` (synced by the caller), so that a rebuild after a change costs
// what the change touched plus the rows (`row_sizes` replaced with it). True when it was rebuilt.
bool refresh_layout_cache(std::optional<JustifiedLayout>& cache, RowSizes& row_sizes,
                          query::ItemIndex& index, query::LiveQuery& live,
                          const LayoutInputs& inputs);
// The same from a library read whole, for one-off lists.
bool refresh_layout_cache(std::optional<JustifiedLayout>& cache, RowSizes& row_sizes,
                          const Library& library, const LayoutInputs& inputs);

}  // namespace tessarine::board
