#pragma once
// The operations through which the rest of the program changes a library. Each keeps memory
// and disk in step: a changed record is written first (atomically, its stamp recorded) and
// only then put into the library's maps, so a failed write never leaves a record in memory
// that differs from its file. List operations stop at the first failure and keep what they did.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tessarine/base/error.hpp"
#include "tessarine/library/model/model.hpp"
#include "tessarine/library/store/asset_files.hpp"

namespace tessarine::edits {

// Colours of new tags, by the number of tags the board already has, modulo 8.
inline constexpr std::array<std::string_view, 8> TAG_COLORS = {
    "E8C547", "D4A5E8", "5BC0EB", "9BC53D", "FA7268", "F4A261", "76C6BB", "B392F0"};

inline const Board* find_board(const Library& library, const Id& id) { return library.board(id); }
inline const Item* find_item(const Library& library, const Id& id) { return library.item(id); }

// A new board with the title as given, stored with `add_board`.
Result<Id> create_board(Library& library, std::string title);
// Creates the board's items and assets folders, writes its file, then stores it.
Result<Id> add_board(Library& library, Board board);

// Adds a new item to its board (which must exist, "board not found" otherwise) before every
// other item; the asset source, when given, is copied in first and a failure of it fails the
// whole call.
Result<Id> add_item(Library& library, Item item, const std::optional<store::AssetSource>& source);
// Adds an item the caller made complete (imports, duplicates): nothing is changed on it, and an
// asset that cannot be brought in is logged and left out instead of failing the call.
Result<Id> add_prepared_item(Library& library, Item item,
                             const std::optional<store::AssetSource>& source);

// An order that puts a new item before every item of the board (trashed ones included).
double next_sort_key(const Library& library, const Id& board);

// The id of the board's tag with this title (trimmed, ASCII letters compared without case),
// created with the next colour and the next order when the board has none.
Result<Id> ensure_tag(Library& library, const Id& board, std::string_view title);

// Removes the tag from all listed items when every one of them carries it, else adds it to
// those that lack it. Every listed item gets a new `updatedAt`.
Status toggle_tag(Library& library, const std::vector<Id>& items, const Id& tag);

// Places items on their board's canvas; an item whose rectangle is unchanged is not written.
Status set_canvas_rects(Library& library, const std::vector<std::pair<Id, CanvasRect>>& rects);

// Gives an existing item a new asset file, then removes the file of the asset it replaces.
// On a failed save the item stays as it was and the new file stays in the assets folder.
Status set_item_asset_file(Library& library, const Id& item, const store::AssetSource& source);

// Deletes an item for good: its asset file and item file (failures ignored), its stamp, the
// record. The board keeps its tags.
void purge_item(Library& library, const Id& item);
// Deletes a board for good with its folder, its items and their stamps. When the folder
// exists but cannot be removed, nothing in memory changes.
Status purge_board(Library& library, const Id& board);

}  // namespace tessarine::edits
