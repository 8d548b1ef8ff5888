#pragma once
// The JSON form of the manifest, a board and an item: keys in a fixed order, optional keys
// left out when empty. The same objects appear pretty-printed in the library's files and
// compact inside other files (the snapshot, archives).

#include <string>

#include "tessarine/library/format/json_writer.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::format {

void write_manifest_object(JsonWriter& w, const LibraryManifest& manifest);
void write_board_object(JsonWriter& w, const Board& board);
// The item's in-memory `board` is not part of its JSON.
void write_item_object(JsonWriter& w, const Item& item);

// The texts of "library.json", "board.json" and an item file: pretty, no final line break.
std::string manifest_json(const LibraryManifest& manifest);
std::string board_json(const Board& board);
std::string item_json(const Item& item);

}  // namespace tessarine::format
