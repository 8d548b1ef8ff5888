/*
 * Builds the rows of the item grid and the key that tells whether a kept layout still fits. The
 * inputs become a key and a query, the live query gives slots, their facts give ids and aspects,
 * and from these come the rows, which place_rows then completes with their positions. The overload
 * that takes a library makes an index and a live query for one use and always asks for the whole
 * list.
 */
#include "tessarine/board/layout_cache.hpp"

#include <algorithm>
#include <cmath>

namespace tessarine::board {

// A content width of 1000 leaves 924; narrow windows still get 200.
float layout_width(float content_width) { return std::max(content_width - 64 - 12, 200.0f); }

float usable_grid_zoom(float grid_zoom) {
  // The negation catches NaN as well as zero and below.
  if (!(grid_zoom > 0)) return 1.0f;
  return std::min(std::max(grid_zoom, 0.6f), 2.0f);
}

uint32_t saturating_u32(float value) {
  if (std::isnan(value) || value <= 0) return 0;
  // As a float this limit is 2 to the power of 32, so every value that passes it fits the cast,
  // which would be undefined otherwise.
  if (value >= 4294967295.0f) return UINT32_MAX;
  return static_cast<uint32_t>(value);
}

LayoutKey layout_key(const LayoutInputs& in) {
  LayoutKey key;
  key.search = std::string(in.search);
  key.revision = in.revision;
  // Kept in hundredths with the rest cut off, so 1.25 and 1.254 give the same key and no new
  // layout.
  key.zoom = saturating_u32(in.grid_zoom * 100.0f);
  key.tag_filter = in.tag_filter;
  key.view = in.view;
  key.sort = in.sort;
  key.colour = in.colour;
  key.width = saturating_u32(std::round(layout_width(in.content_width)));
  return key;
}

query::ItemQuery list_query(const LayoutInputs& inputs) {
  query::ItemQuery query;
  query.search = std::string(inputs.search);
  query.board = inputs.view.board_id();
  if (inputs.tag_filter.kind == TagFilter::Kind::Tag) query.tag = inputs.tag_filter.tag;
  query.untagged = inputs.tag_filter.kind == TagFilter::Kind::Untagged;
  query.sort = inputs.sort;
  query.color = inputs.colour;
  return query;
}

RowSizes place_rows(JustifiedLayout& layout, float width) {
  auto sizes = std::make_shared<std::vector<std::pair<float, float>>>();
  sizes->reserve(layout.rows.size());
  layout.row_tops.clear();
  layout.row_tops.reserve(layout.rows.size() + 1);
  float y = 0;
  // Holds one entry more than there are rows, the last being the total height: rows of 100 and 200
  // give 0, 100 and 300, plus the gaps.
  layout.row_tops.push_back(y);
  for (const layout::LayoutRow& row : layout.rows) {
    sizes->emplace_back(width, row.height + kGridGap);
    y += row.height + kGridGap;
    layout.row_tops.push_back(y);
  }
  return sizes;
}

bool refresh_layout_cache(std::optional<JustifiedLayout>& cache, RowSizes& row_sizes,
                          const Library& library, const LayoutInputs& inputs) {
  if (cache && cache->key == layout_key(inputs) && cache->complete) return false;
  query::ItemIndex index;
  index.sync(library);
  query::LiveQuery live;
  LayoutInputs whole = inputs;
  whole.first_items = SIZE_MAX;
  return refresh_layout_cache(cache, row_sizes, index, live, whole);
}

bool refresh_layout_cache(std::optional<JustifiedLayout>& cache, RowSizes& row_sizes,
                          query::ItemIndex& index, query::LiveQuery& live,
                          const LayoutInputs& inputs) {
  LayoutKey key = layout_key(inputs);
  // An incomplete layout is built again even when its key is equal.
  if (cache && cache->key == key && cache->complete) return false;

  JustifiedLayout layout;
  const float width = layout_width(inputs.content_width);
  const query::ItemQuery query = list_query(inputs);
  // The list the live query gives now, laid out; a second turn finishes an answer whose start
  // fills less than two rows.
  for (int turn = 0; turn < 2; ++turn) {
    layout.ids.clear();
    layout.aspects.clear();
    if (inputs.view.shows_items()) {
      const std::vector<query::ItemSlot>& slots = live.update(index, query, inputs.first_items);
      layout.complete = live.complete();
      layout.aspects.reserve(slots.size());
      layout.ids.reserve(slots.size());
      for (query::ItemSlot slot : slots) {
        const query::ItemFacts& facts = index.facts(slot);
        layout.aspects.push_back(facts.aspect);
        layout.ids.push_back(facts.id);
      }
    }
    layout.rows =
        layout::justified_rows(layout.aspects, width, grid_row_height(inputs.grid_zoom), kGridGap);
    // More than one row is needed because an incomplete answer loses its last row below, and
    // something must remain.
    if (layout.complete || layout.rows.size() > 1) break;
  }
  if (!layout.complete) {
    // The last row of the answer's start may take more items once the rest is known: only the
    // rows before it are sure to be the whole answer's.
    const size_t shown = layout.rows.back().items.front().index;
    // The first index of the last row equals the number of items before it: after rows of 5 and 4
    // it is 9, so 9 ids and aspects stay, matching the rows that are left.
    layout.ids.resize(shown);
    layout.aspects.resize(shown);
    layout.rows.pop_back();
  }
  layout.key = std::move(key);

  row_sizes = place_rows(layout, width);
  cache = std::move(layout);
  return true;
}

}  // namespace tessarine::board
