#pragma once
// What a card's frame shows of the state (selected, tag colours) and what a drag started on it
// carries; shared by the rows view and the canvas.

#include "board/board_source.hpp"
#include "board/card_frame.hpp"
#include "tessarine/board/pointer_state.hpp"

namespace tessarine::app {

CardLook card_look(const BoardSource& source, const Item& item);

// The payload of a drag that starts on the item's card: the selection when the card is selected
// (labelled "{n} items" when that is two or more), else the item alone under its title.
board::ItemDrag item_drag_for(const BoardSource& source, const Id& item);

}  // namespace tessarine::app
