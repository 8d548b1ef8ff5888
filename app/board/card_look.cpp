/*
 * Turns the board's selection and library into what a card's frame shows and what a drag from it
 * carries, computed anew on each call.
 */
#include "board/card_look.hpp"

#include <algorithm>

#include "i18n/i18n.hpp"
#include "tessarine/board/card_info.hpp"
#include "tessarine/library/model/titles.hpp"
#include "theme/color.hpp"

namespace tessarine::app {

// Leaves hovered at false, since the source is not asked for it; a caller that tracks the pointer
// has to set it.
CardLook card_look(const BoardSource& source, const Item& item) {
  CardLook look;
  const auto& sel = source.selection();
  look.selected = std::find(sel.begin(), sel.end(), item.id) != sel.end();
  for (const std::string& c : board::card_tag_colors(source.library(), item))
    look.tag_colors.push_back(to_qcolor(parse_hex_color(c)));
  return look;
}

board::ItemDrag item_drag_for(const BoardSource& source, const Id& id) {
  board::ItemDrag drag;
  drag.ids = board::drag_ids(source.selection(), id);
  if (auto n = board::drag_label_count(source.selection(), id)) {
    drag.label = std::make_shared<const std::string>(plural(TextId::NItems, *n));
  } else {
    // The item may be absent from the library; the label is then an empty string, but its pointer
    // is still set.
    const Item* item = source.library().item(id);
    drag.label = std::make_shared<const std::string>(
        item ? item_display_title(derived_title(*item), item->kind) : std::string());
  }
  return drag;
}

}  // namespace tessarine::app
