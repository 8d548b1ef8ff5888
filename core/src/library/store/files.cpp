/*
 * Serialises manifests, boards and items to JSON and writes them atomically. Saving through a
 * Library also records the written file's stamp under its path relative to the root. The snapshot
 * records are built by looking up that same key, so save and lookup must derive the path alike.
 */
#include "tessarine/library/store/files.hpp"

#include "tessarine/library/format/record_json.hpp"
#include "tessarine/library/store/atomic_write.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine::store {

namespace fs = std::filesystem;

Status write_manifest(const fs::path& path, const LibraryManifest& manifest) {
  return write_atomic(path, format::manifest_json(manifest));
}

Status write_board_file(const fs::path& path, const Board& board) {
  return write_atomic(path, format::board_json(board));
}

Status write_item_file(const fs::path& path, const Item& item) {
  return write_atomic(path, format::item_json(item));
}

namespace {

Status save_stamped(Library& library, const fs::path& path, const std::string& json) {
  auto written = write_atomic_stamped(path, json);
  if (!written) return std::move(written).error();
  // A write can succeed without yielding a stamp; the earlier entry then stays and the save still
  // succeeds.
  if (*written) library.stamps[relative_path(library.root, path)] = **written;
  return {};
}

}  // namespace

Status save_board(Library& library, const Board& board) {
  return save_stamped(library, board_json_path(library.root, board.id), format::board_json(board));
}

Status save_item(Library& library, const Item& item) {
  return save_stamped(library, item_path(library.root, item.board, item.id),
                      format::item_json(item));
}

std::optional<SnapshotBoard> stamped_board(const Library& library, const Cow<Board>& board) {
  std::string rel = relative_path(library.root, board_json_path(library.root, board->id));
  auto it = library.stamps.find(rel);
  if (it == library.stamps.end()) return std::nullopt;
  // Opening a library reuses this board only while its file's stamp equals the one stored here.
  return SnapshotBoard{std::move(rel), it->second, board};
}

std::optional<SnapshotItem> stamped_item(const Library& library, const Cow<Item>& item) {
  // The key follows the item's current board, so after a change of board the old folder's stamp is
  // not found.
  std::string rel = relative_path(library.root, item_path(library.root, item->board, item->id));
  auto it = library.stamps.find(rel);
  if (it == library.stamps.end()) return std::nullopt;
  return SnapshotItem{std::move(rel), it->second, item};
}

}  // namespace tessarine::store
