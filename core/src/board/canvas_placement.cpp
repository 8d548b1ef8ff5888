/*
 * Gives a place on the canvas to those items of a board that have none yet. The plan splits the
 * board's items into placed and fresh ones, chooses an origin, and lays the fresh ones out from
 * there in justified rows, each card one depth above the last. place_new_canvas_items then stores
 * the plan in one call and only logs a failure.
 */
#include "tessarine/board/canvas_placement.hpp"

#include <cmath>
#include <limits>

#include "tessarine/base/log.hpp"
#include "tessarine/board/canvas_rects.hpp"
#include "tessarine/layout/display_aspect.hpp"
#include "tessarine/layout/justified_rows.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/query/query.hpp"

namespace tessarine::board {

namespace {

Point rounded(Point p) { return {round_half_away(p.x), round_half_away(p.y)}; }

// Moves the start down and to the right while a card already has its corner there, so that
// new cards do not hide old ones exactly. Bounded: at coordinates too large for a step of 24 to
// change them the start would never move on.
Point cascade(Point start, const std::vector<CanvasRect>& existing) {
  // The steps are 24 apart and a card blocks a distance below 1, so each card can block one step
  // at most, and one round more than there are cards is enough. With cards at (100, 100) and (124,
  // 124), a start at (100, 100) ends at (148, 148).
  for (size_t round = 0; round <= existing.size(); ++round) {
    bool taken = false;
    for (const CanvasRect& r : existing) {
      if (std::abs(r.x - start.x) < 1 && std::abs(r.y - start.y) < 1) {
        taken = true;
        break;
      }
    }
    if (!taken) break;
    start.x += 24;
    start.y += 24;
  }
  return start;
}

Point below_existing(const std::vector<CanvasRect>& existing) {
  // fmin and fmax pass over a NaN when the other value is a number, so the first real coordinate
  // replaces this start value and damaged cards do not count. If no number turns up, the NaN stays
  // and becomes 0 below.
  float min_x = std::numeric_limits<float>::quiet_NaN();
  float max_bottom = std::numeric_limits<float>::quiet_NaN();
  for (const CanvasRect& r : existing) {
    min_x = std::fmin(min_x, r.x);
    max_bottom = std::fmax(max_bottom, r.y + r.h);
  }
  Point origin{min_x, max_bottom + 32};
  if (!std::isfinite(origin.x)) origin.x = 0;
  if (!std::isfinite(origin.y)) origin.y = 0;
  return origin;
}

Point placement_origin(std::optional<Point> drop, const std::vector<CanvasRect>& existing,
                       const CanvasPlacementView& where) {
  // On an empty board the view plays no part: without a drop point the cards start at zero.
  if (existing.empty()) return drop ? rounded(*drop) : Point{0, 0};
  std::optional<Point> start = drop;
  // A width of 1 or less counts as not measured yet, and the cards then go below the existing
  // ones.
  if (!start && where.view && where.measured.width > 1) {
    const View v = usable_view(*where.view);
    // The middle of the visible part in canvas units, moved left by 150 and up by 120. A width of
    // 1000 at zoom 2 with v.x at 40 gives 250 + 40 - 150 = 140.
    start = Point{where.measured.width / v.zoom * 0.5f + v.x - 150,
                  where.measured.height / v.zoom * 0.5f + v.y - 120};
  }
  if (start) return rounded(cascade(*start, existing));
  return below_existing(existing);
}

}  // namespace

std::vector<std::pair<Id, CanvasRect>> plan_canvas_placement(const Library& library,
                                                             const Id& board,
                                                             std::optional<Point> drop,
                                                             const CanvasPlacementView& where) {
  query::ItemQuery query;
  query.board = board;
  query.sort = query::SortOrder::Custom;
  std::vector<const Item*> items = query::query_items(library, query);

  std::vector<const Item*> fresh;
  std::vector<CanvasRect> existing;
  for (const Item* item : items) {
    if (item->canvas) {
      existing.push_back(*item->canvas);
    } else {
      fresh.push_back(item);
    }
  }
  std::vector<std::pair<Id, CanvasRect>> placed;
  if (fresh.empty()) return placed;

  const Point origin = placement_origin(drop, existing, where);
  int64_t z = 0;
  if (!existing.empty()) {
    // Starts from a real depth, not from 0, so that a board with only negative depths is continued
    // from its own top.
    z = existing.front().z;
    for (const CanvasRect& r : existing) z = std::max(z, r.z);
  }
  std::vector<float> aspects;
  aspects.reserve(fresh.size());
  for (const Item* item : fresh) aspects.push_back(layout::display_aspect(*item));
  const auto rows =
      layout::justified_rows(aspects, kPlacementWidth, kPlacementRowHeight, kPlacementGap);

  float y = origin.y;
  placed.reserve(fresh.size());
  for (const layout::LayoutRow& row : rows) {
    for (const layout::LayoutItem& at : row.items) {
      z = next_z(z);
      // The aspects were filled in the order of fresh, so at.index names the item there as well.
      placed.emplace_back(fresh[at.index]->id,
                          finite_rect({origin.x + at.x, y, at.width, row.height, z}));
    }
    y = y + row.height + kPlacementGap;
  }
  return placed;
}

void place_new_canvas_items(Library& library, const Id& board, std::optional<Point> drop_point,
                            const CanvasPlacementView& where) {
  auto placed = plan_canvas_placement(library, board, drop_point, where);
  if (placed.empty()) return;
  if (Status s = edits::set_canvas_rects(library, placed); !s) {
    log::warn("Tessarine::ui::canvas", "placing items on the canvas: {}", s.error().message());
  }
}

}  // namespace tessarine::board
