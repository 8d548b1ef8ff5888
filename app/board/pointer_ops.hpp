#pragma once
// What the pointer does in the board body: presses and clicks on canvas cards, moving and
// resizing cards, the rubber band over either view, clicks on the empty background, and files
// dropped from other applications. Positions are window points.

#include <filesystem>
#include <optional>
#include <vector>

#include "board/board_host.hpp"

namespace tessarine {

// The on-screen rectangles (window coordinates) of the items laid out in the body: the canvas
// cards at their stored places, or the rows' cards within 400 above and below the visible part
// of the rows list.
std::vector<std::pair<Id, Bounds>> item_screen_rects(BoardHost& host);

void on_canvas_item_pointer_down(BoardHost& host, const Id& item, Point p, PointerModifiers mods);
// A click on a canvas card that ended a press on it; `from_mouse` false for keyboard clicks.
void on_canvas_item_click(BoardHost& host, const Id& item, int click_count, PointerModifiers mods,
                          bool from_mouse = true);
void start_canvas_resize(BoardHost& host, const Id& item, Point p, bool shift);

void start_marquee(BoardHost& host, Point p, PointerModifiers mods);
void on_board_pointer_move(BoardHost& host, Point p, bool primary_held);
void on_board_pointer_up(BoardHost& host);
void on_board_background_click(BoardHost& host, PointerModifiers mods, bool from_mouse = true);
// Ends a rubber band under way, remembering whether it moved more than 3 on an axis.
void end_pointer_drag(BoardHost& host);

// Offset of the pointer from the last press on a canvas card, in canvas units.
std::optional<Point> canvas_drag_offset(BoardHost& host, Point p);
// A drag of cards moved: the cards follow while the pointer is inside `canvas_bounds`.
void on_canvas_drag_move(BoardHost& host, Point p, const Bounds& canvas_bounds);
// A drag of cards dropped on the canvas at `p`: the selected cards move and come to the top.
void move_on_canvas_drop(BoardHost& host, Point p);
void finish_canvas_drag(BoardHost& host);

void on_board_files_dropped(BoardHost& host, Point p,
                            const std::vector<std::filesystem::path>& paths);

}  // namespace tessarine
