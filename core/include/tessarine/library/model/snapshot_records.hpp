#pragma once
// Records of a library with the stamp of the file each came from: what the start-up snapshot
// stores, what saving a record hands back, and what opening a library takes to skip the files
// that have not changed. Plain data, below both the store and the snapshot. Records are shared
// copy-on-write values, so building one copies no record.

#include <filesystem>
#include <string>
#include <vector>

#include "tessarine/library/model/model.hpp"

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
