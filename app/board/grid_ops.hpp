#pragma once
// Clicks on the cards of the rows view and reordering a board by dropping cards on a card.

#include "board/board_host.hpp"

namespace tessarine {

// A click on a card of the rows view: selection by modifiers; a double click opens the item.
void on_grid_card_click(BoardHost& host, const Id& item, int click_count, PointerModifiers mods,
                        bool from_mouse = true);

// Whether the cards take dropped cards now: only on a board, and not while searching.
bool grid_accepts_drop(BoardHost& host);

// Dropped cards go directly before `target` in the board's custom order (which becomes the
// sort, saved at once), as one undoable step.
void reorder_on_drop(BoardHost& host, const Id& target, const ItemDrag& drag);

}  // namespace tessarine
