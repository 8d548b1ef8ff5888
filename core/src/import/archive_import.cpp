/*
 * Imports boards from an archive folder into the library, giving boards, tags and items new ids so
 * that they do not clash with existing ones. import_boards_folder accepts a single board folder or
 * one with a boards directory. For each board, import_board_folder adds the board first, and
 * import_items then adds its items with the tag map made along with it. Trashed boards and items
 * are skipped. Problems with item files and pictures become messages in the report, while a failed
 * library edit ends the import of that board.
 */
#include "tessarine/import/archive_import.hpp"

#include <algorithm>

#include "tessarine/base/format.hpp"
#include "tessarine/import/source_files.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/format/record_reader.hpp"

namespace tessarine::import {

namespace fs = std::filesystem;

namespace {

// The board as imported: new ids for it and its tags, out of the trash.
Board fresh_board(const Board& stored, TagIdMap& tag_map) {
  Board board = stored;
  board.id = Id::random();
  board.deletedAt.reset();
  for (Tag& tag : board.tags) {
    Id fresh = Id::random();
    // Items refer to tags by their old ids, which map_tag_ids looks up here. If two tags share an
    // id, items get the later one.
    tag_map[tag.id] = fresh;
    tag.id = fresh;
  }
  return board;
}

// The picture of an archived item, when its name is safe and the file is there. Unsafe names
// and links leading elsewhere are reported; a missing file is not.
std::optional<store::AssetSource> archived_asset(const fs::path& assets, const std::string& name,
                                                 const fs::path& item_file, ImportReport& report) {
  // The parent of assets is the board folder, the limit that the file must not lie outside.
  AssetLookup found = find_asset_file(assets.parent_path(), assets, name);
  switch (found.kind) {
    case AssetLookup::Found:
      if (Status checked = check_imported_asset(found.path); !checked) {
        report.messages.push_back(strfmt("{}: asset {} not imported: {}", item_file,
                                         quoted_name(name), checked.error().message()));
        return std::nullopt;
      }
      return store::AssetSource(found.path);
    case AssetLookup::Missing:
      return std::nullopt;
    case AssetLookup::BadName:
      report.messages.push_back(strfmt("{}: bad asset name {}", item_file, quoted_name(name)));
      return std::nullopt;
    case AssetLookup::Outside:
      report.messages.push_back(strfmt("{}: asset {} lies outside {}", item_file, quoted_name(name),
                                       assets.parent_path()));
      return std::nullopt;
  }
  return std::nullopt;
}

Status import_items(Library& library, const fs::path& folder, const Board& board,
                    const TagIdMap& tag_map, ImportReport& report) {
  std::error_code ec;
  fs::directory_iterator it(folder / "items", ec);
  // An items directory that cannot be opened, or is absent, counts as a board without items.
  if (ec) return {};
  const fs::path assets = folder / "assets";
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& path = it->path();
    std::string name = path.filename().string();
    if (name.empty() || name[0] == '.' || path.extension() != ".json") continue;

    auto bytes = read_source_file(path);
    if (!bytes) {
      report.messages.push_back(strfmt("{}: {}", path, bytes.error().message()));
      continue;
    }
    auto parsed = format::parse_item(*bytes);
    if (!parsed) {
      report.messages.push_back(strfmt("{}: {}", path, parsed.error().message()));
      continue;
    }
    Item item = std::move(parsed).value();
    if (item.deletedAt) continue;

    std::optional<store::AssetSource> source;
    // A missing or refused picture does not stop the item; it is added with an empty source. The
    // name has to be read before item.asset is reset below.
    if (item.asset) source = archived_asset(assets, item.asset->file.str(), path, report);
    item.id = Id::random();
    item.board = board.id;
    item.tagIds = map_tag_ids(item.tagIds, tag_map);
    item.deletedAt.reset();
    item.trashedWithBoard = false;
    // The stored asset describes the archive's file; the picture is handed over in source instead.
    item.asset.reset();
    auto added = edits::add_prepared_item(library, std::move(item), std::move(source));
    // Unlike an unreadable file, a failed edit ends the loop; items added earlier are not undone
    // here.
    if (!added) return std::move(added).error();
    report.items += 1;
  }
  return {};
}

}  // namespace

std::vector<Id> map_tag_ids(const std::vector<Id>& ids, const TagIdMap& map) {
  std::vector<Id> out;
  for (const Id& id : ids) {
    auto it = map.find(id);
    // Ids without an entry, such as tags the board does not define, are dropped; the rest keep
    // their order.
    if (it != map.end()) out.push_back(it->second);
  }
  return out;
}

void sort_paths(std::vector<fs::path>& paths) {
  // Comparing part by part puts a/b before a-b/c, since a sorts before a-b; compared as whole
  // strings, '-' sorts before '/' and the order would be reversed.
  std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const fs::path& x, const fs::path& y) { return x.native() < y.native(); });
  });
}

Status import_board_folder(Library& library, const fs::path& folder, ImportReport& report) {
  const fs::path board_file = folder / "board.json";
  auto bytes = read_source_file(board_file);
  if (!bytes) return std::move(bytes).error();
  auto parsed = format::parse_board(*bytes);
  if (!parsed) return std::move(parsed).error().context(strfmt("reading {}", board_file));
  // A trashed board counts as success without being added or counted, and its items are not
  // opened.
  if (parsed->deletedAt) return {};

  TagIdMap tag_map;
  Board board = fresh_board(*parsed, tag_map);
  auto added = edits::add_board(library, board);
  if (!added) return std::move(added).error();
  report.boards += 1;
  return import_items(library, folder, board, tag_map, report);
}

Result<ImportReport> import_boards_folder(Library& library, const fs::path& folder) {
  ImportReport report;
  // For a single board a failure is the result of the whole call; in the loop below it becomes a
  // message and the next board is tried.
  if (regular_file_at(folder / "board.json")) {
    auto done = import_board_folder(library, folder, report);
    if (!done) return std::move(done).error();
    return report;
  }
  std::error_code ec;
  std::vector<fs::path> dirs = dirs_holding(folder / "boards", "board.json", ec);
  if (ec) return Error::from_errno(ec.value());
  sort_paths(dirs);
  for (const fs::path& dir : dirs) {
    auto done = import_board_folder(library, dir, report);
    if (!done) report.messages.push_back(strfmt("{}: {}", dir, done.error().message()));
  }
  return report;
}

}  // namespace tessarine::import
