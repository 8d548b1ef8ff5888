/*
 * Works out what pointer gestures do to cards on a canvas: how a press and a click change the
 * selection, where dragged cards land, and what size a resized card gets. Nothing here writes to
 * the library; moved_rects and finished_resize return the rects that a caller can store. Both take
 * their depth from canvas_top_z, so the cards that were touched end up on top.
 */
#include "tessarine/board/canvas_gestures.hpp"

#include <algorithm>
#include <cmath>

#include "tessarine/board/canvas_rects.hpp"

namespace tessarine::board {

namespace {

bool contains(const std::vector<Id>& ids, const Id& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void canvas_press_selection(std::vector<Id>& selection, const Id& item, PointerModifiers mods) {
  // A plain press on a selected card keeps the whole selection, so a drag can carry it;
  // canvas_click_selection narrows it to that card. With A and B selected, pressing A keeps both
  // and clicking A leaves only A.
  if (contains(selection, item)) {
    if (mods.command) std::erase(selection, item);
    return;
  }
  if (mods.command || mods.shift) {
    selection.push_back(item);
  } else {
    selection.assign(1, item);
  }
}

void canvas_click_selection(std::vector<Id>& selection, const Id& item, PointerModifiers mods) {
  if (mods.command || mods.shift) return;
  if (selection.size() >= 2) selection.assign(1, item);
}

Point canvas_drag_offset(float zoom, Point press, Point pointer) {
  return {(pointer.x - press.x) / zoom, (pointer.y - press.y) / zoom};
}

int64_t canvas_top_z(const Library& library, const Id& board) {
  bool any = false;
  int64_t top = 0;
  for (const auto& [id, cow] : library.items) {
    const Item& item = *cow;
    if (item.board != board || !item.canvas) continue;
    // The first card sets the start value, so depths below zero work too: -5 and -3 give -2, not
    // 1.
    top = any ? std::max(top, item.canvas->z) : item.canvas->z;
    any = true;
  }
  return any ? next_z(top) : 1;
}

std::vector<std::pair<Id, CanvasRect>> moved_rects(const Library& library, const Id& board,
                                                   const std::vector<Id>& selection, Point offset) {
  std::vector<std::pair<Id, CanvasRect>> moved;
  for (const Id& id : selection) {
    const Item* item = library.item(id);
    if (item && item->canvas) moved.emplace_back(id, *item->canvas);
  }
  // Sorted by depth, the cards keep their order among themselves: depths 2 and 7 under a top of 9
  // become 10 and 11.
  std::stable_sort(moved.begin(), moved.end(),
                   [](const auto& a, const auto& b) { return a.second.z < b.second.z; });
  int64_t z = canvas_top_z(library, board);
  for (auto& [id, rect] : moved) {
    rect = finite_rect(rect);
    rect.x = round_half_away(rect.x + offset.x);
    rect.y = round_half_away(rect.y + offset.y);
    rect.z = z;
    z = next_z(z);
    // Needed again, since a huge or non-finite offset can spoil the sum.
    rect = finite_rect(rect);
  }
  return moved;
}

bool resize_keeps_aspect(ItemKind kind, bool shift) { return (kind != ItemKind::Note) != shift; }

CanvasRect resized_rect(const CanvasResize& r, Point p, float zoom) {
  const CanvasRect start = finite_rect(r.start);
  const float w = std::fmax(start.w + (p.x - r.pointer_start.x) / zoom, kMinCardSide);
  // With the aspect kept, only the pointer's x counts: a 200 by 100 card widened to 300 becomes
  // 150 high.
  const float h = r.keep_aspect
                      ? start.h * w / std::fmax(start.w, 1.0f)
                      : std::fmax(start.h + (p.y - r.pointer_start.y) / zoom, kMinCardSide);
  CanvasRect current = r.current;
  current.w = round_half_away(w);
  current.h = round_half_away(h);
  return finite_rect(current);
}

std::optional<CanvasRect> finished_resize(const Library& library, const Id& board,
                                          const CanvasResize& r) {
  const CanvasRect& a = r.current;
  const CanvasRect& b = r.start;
  // An unchanged rect gives nothing to store, so a mere press on the handle does not raise the
  // card.
  if (a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.z == b.z) return std::nullopt;
  CanvasRect stored = finite_rect(a);
  stored.z = canvas_top_z(library, board);
  return stored;
}

}  // namespace tessarine::board
