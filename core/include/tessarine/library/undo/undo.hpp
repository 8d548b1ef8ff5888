#pragma once
// Undo images: a before-image of the library's records taken before each change, the pairs of
// records a step changed, and the application of such a step in either direction.
//
// Records and the maps holding them are shared copy-on-write values, so a before-image costs a
// few hundred pointer copies, and the comparison after the change looks only at the parts of
// the maps the change touched.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tessarine/library/model/model.hpp"

namespace tessarine::undo {

// Every board and item of the library at one moment (in the trash or not). Taking one copies
// the maps' shard handles only.
struct LibraryContents {
  BoardMap boards;
  ItemMap items;
};

struct ItemChange {
  Item before;
  Item after;
};

struct BoardChange {
  Board before;
  Board after;
};

// One undoable step.
struct UndoEntry {
  // Present only on steps made by saving the edits of one opened item: the item and the
  // revision of the detail view they were made in.
  std::optional<std::pair<Id, uint64_t>> merge_key;
  std::vector<ItemChange> items;
  std::vector<BoardChange> boards;
  std::string label;
};

enum class UndoDirection { Undo, Redo };

LibraryContents capture_contents(const Library& library);

// The records that differ between a before-image and the library now.
// A record the step created gets a before record that is its copy put into the trash at `now`,
// so that undoing the step moves it to the trash; records removed for good are not recorded.
struct ContentChanges {
  std::vector<ItemChange> items;
  std::vector<BoardChange> boards;
  bool empty() const { return items.empty() && boards.empty(); }
};
ContentChanges compare_contents(const LibraryContents& before, const Library& library, TimeMs now);

// Brings the library, memory and files, to one side of the entry. Item fields the step did not
// change keep their present values (background results stay); boards are restored whole. The
// entry's item pairs are rewritten so that applying it the other way returns to where this
// application started. A pair that cannot be written is skipped and the others are still
// applied; the first failed write is given back. A record gone for good is no failure.
Status apply_change(Library& library, UndoEntry& entry, UndoDirection direction);

}  // namespace tessarine::undo
