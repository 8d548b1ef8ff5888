#pragma once
// A copy of a library as it was last known, with the stamp of every board and item file the
// copy came from. Records are shared copy-on-write values, so building one copies no record.

#include <filesystem>
#include <string>
#include <vector>

#include "tessarine/library/model.hpp"

namespace tessarine {

struct SnapshotBoard {
  std::string path;  // relative to the root: "boards/{id}/board.json"
  Stamp stamp;
  Cow<Board> board;
};

struct SnapshotItem {
  std::string path;  // relative to the root: "boards/{board}/items/{id}.json"
  Stamp stamp;
  Cow<Item> item;
};

struct Snapshot {
  std::filesystem::path root;
  std::vector<SnapshotBoard> boards;
  std::vector<SnapshotItem> items;
};

}  // namespace tessarine
