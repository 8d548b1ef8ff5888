#pragma once
// Edits of a board's tags from the tag's own menu: renaming it, giving it another colour and
// deleting it. Like every edit, a record is written first and replaced in memory only when its
// write succeeded. Deleting a tag also takes its id off every item that carries it, on any
// board and in the trash, so that no item keeps a tag that no board defines.
// (Toggling a tag on items is `toggle_tag` in edits.hpp.)

#include <string_view>

#include "tessarine/base/error.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::edits {

// Gives the board's tag the text trimmed of Unicode white space as its title. A text of blanks
// changes nothing. The board is written with a new `updatedAt` even when the title stays the
// same or no tag of the board has the id.
Status rename_tag(Library& library, const Id& board, const Id& tag, std::string_view text);

// Gives the board's tag a colour of six hexadecimal digits without "#", stored as given; any
// other text is refused. Written like `rename_tag`.
Status set_tag_color(Library& library, const Id& board, const Id& tag, std::string_view color);

// Takes the tag off the board, then its id off every item that carries it (their `updatedAt`
// stays). The board must exist ("board not found"); when its write fails, no item is touched.
// Many items are written at once on several threads; the first failure (in the order of the
// library's items) is the result, and every item whose file was written is replaced in memory.
Status delete_tag(Library& library, const Id& board, const Id& tag);

}  // namespace tessarine::edits
