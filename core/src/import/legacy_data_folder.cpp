/*
 * Imports a data folder made of an SQLite database and an assets folder with picture files. The
 * tables are first read whole into memory and grouped by board and item id; then each board is
 * stored with its tags, followed by its items and their pictures. Items are tagged either through
 * the database's tag tables or, without those, by the names in their own rows. One report collects
 * counts and messages along the way: a missing picture or a stray row adds a message, while a
 * failed table read or store ends the import.
 */
#include "tessarine/import/legacy_data_folder.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "tessarine/base/format.hpp"
#include "tessarine/import/dates.hpp"
#include "tessarine/import/legacy_db_open.hpp"
#include "tessarine/import/legacy_rows.hpp"
#include "tessarine/import/source_files.hpp"
#include "tessarine/import/text_util.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/model/titles.hpp"

namespace tessarine::import {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct TagTables {
  std::vector<LegacyRow> tags;
  // These are positions in `tags`, so that vector must not be sorted or shortened once they are
  // filled in.
  std::unordered_map<int64_t, std::vector<size_t>> by_board;  // rows of `tags`, in order
  std::unordered_map<int64_t, std::vector<int64_t>> by_item;  // earlier item id -> tag ids
};

struct Tables {
  std::vector<LegacyRow> boards;  // sorted
  std::unordered_map<int64_t, std::vector<LegacyRow>> items_by_board;
  // Set only when the database has both tag tables. board_tags and tag_item each branch on it and
  // have to agree, since each way fills and reads different fields of BoardTags.
  std::optional<TagTables> tag_tables;
};

// Oldest first. A board without a readable creation time counts as time 0, and equal times are
// settled by id.
bool compare_legacy_boards(const LegacyRow& a, const LegacyRow& b) {
  int64_t ca = value_to_ms(a.contains("created_at") ? &a["created_at"] : nullptr).value_or(0);
  int64_t cb = value_to_ms(b.contains("created_at") ? &b["created_at"] : nullptr).value_or(0);
  if (ca != cb) return ca < cb;
  return json_i64(a, "id").value_or(0) < json_i64(b, "id").value_or(0);
}

Result<Tables> read_tables(LegacyConnection& conn, const fs::path& db_path, ImportReport& report) {
  auto names = conn.table_names();
  if (!names) return std::move(names).error();
  for (const char* required : {"moodboards", "items"}) {
    if (!names->count(required)) {
      return Error(
          strfmt("{} has no {} table; is this a Tessarine 1 database?", db_path, required));
    }
  }
  Tables t;
  LegacyReadBudget budget;
  auto boards = conn.read_table_rows("moodboards", budget, &report.messages);
  if (!boards) return std::move(boards).error();
  t.boards = std::move(boards).value();
  std::stable_sort(t.boards.begin(), t.boards.end(), compare_legacy_boards);

  // A database with just one of the two tables is treated as having neither, because tags without
  // links, or links without tags, cannot be put on items.
  if (names->count("tags") && names->count("item_tags")) {
    auto tags = conn.read_table_rows("tags", budget, &report.messages);
    if (!tags) return std::move(tags).error();
    auto links = conn.read_table_rows("item_tags", budget, &report.messages);
    if (!links) return std::move(links).error();
    TagTables tt;
    tt.tags = std::move(tags).value();
    for (const LegacyRow& link : *links) {
      // A link that lacks either id is left out without a message.
      auto item = json_i64(link, "item_id"), tag = json_i64(link, "tag_id");
      if (item && tag) tt.by_item[*item].push_back(*tag);
    }
    for (size_t i = 0; i < tt.tags.size(); ++i)
      if (auto board = json_i64(tt.tags[i], "moodboard_id")) tt.by_board[*board].push_back(i);
    t.tag_tables = std::move(tt);
  }

  auto items = conn.read_table_rows("items", budget, &report.messages);
  if (!items) return std::move(items).error();
  // Groups in the order their first item was met, so messages about them come in table order.
  std::vector<int64_t> group_order;
  for (LegacyRow& row : *items) {
    auto board = json_i64(row, "moodboard_id");
    if (!board) {
      report.messages.push_back(
          strfmt("item {} has no moodboard, skipped", json_i64(row, "id").value_or(-1)));
      continue;
    }
    auto& group = t.items_by_board[*board];
    // The line above creates the group when it is new, so an empty one marks the first item met
    // for that board, and each board id enters group_order once.
    if (group.empty()) group_order.push_back(*board);
    group.push_back(std::move(row));
  }
  std::unordered_set<int64_t> board_ids;
  for (const LegacyRow& b : t.boards)
    if (auto id = json_i64(b, "id")) board_ids.insert(*id);
  // Only reports these rows. They stay in the map but are not imported, because the import goes
  // through `boards` and looks up items from there.
  for (int64_t board : group_order) {
    if (board_ids.count(board)) continue;
    report.messages.push_back(strfmt("{} item(s) belong to missing moodboard {}, skipped",
                                     t.items_by_board[board].size(), board));
  }
  return t;
}

struct BoardTags {
  std::vector<Tag> tags;
  TagIndex index{{}};                                    // of `tags`, when tagging by names
  std::unordered_map<int64_t, Id> by_earlier_id;         // with the tag tables
  // Runs parallel to the item list given to board_tags: entry i holds the names of item i.
  std::vector<std::vector<std::string>> names_per_item;  // without them
};

// `items` must be the filtered and sorted list that import_board then walks, as tag_item finds an
// item's names by its position in it.
BoardTags board_tags(int64_t board_id, const std::vector<LegacyRow>& items, const Tables& t) {
  BoardTags out;
  if (t.tag_tables) {
    std::vector<const LegacyRow*> rows;
    if (auto listed = t.tag_tables->by_board.find(board_id);
        listed != t.tag_tables->by_board.end()) {
      for (size_t i : listed->second) rows.push_back(&t.tag_tables->tags[i]);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const LegacyRow* a, const LegacyRow* b) {
      return compare_rows_by_order_title(*a, *b);
    });
    std::vector<std::string> names;
    // A tag without a title still adds an empty name, which keeps names, made.ids and rows in
    // step. If the second of three rows yields no id, the first and third are still matched to the
    // right earlier ids.
    for (const LegacyRow* r : rows) names.push_back(json_string(*r, "title").value_or(""));
    TagsFromNames made = tags_from_names(names);
    for (size_t i = 0; i < rows.size(); ++i) {
      auto earlier = json_i64(*rows[i], "id");
      if (earlier && made.ids[i]) out.by_earlier_id[*earlier] = *made.ids[i];
    }
    out.tags = std::move(made.tags);
  } else {
    std::vector<std::string> all;
    for (const LegacyRow& item : items) {
      out.names_per_item.push_back(legacy_tags(item));
      all.insert(all.end(), out.names_per_item.back().begin(), out.names_per_item.back().end());
    }
    out.tags = tags_from_names(all).tags;
    out.index = TagIndex(out.tags);
  }
  return out;
}

// `index` counts only when tagging by names. With the tag tables the row's own id leads to its
// links, and a link to a tag that is not among this board's tags finds no entry in by_earlier_id
// and is passed over.
void tag_item(Item& item, const LegacyRow& row, size_t index, const BoardTags& bt,
              const Tables& t) {
  if (t.tag_tables) {
    auto id = json_i64(row, "id");
    if (!id) return;
    auto listed = t.tag_tables->by_item.find(*id);
    if (listed == t.tag_tables->by_item.end()) return;
    for (int64_t earlier : listed->second) {
      auto mapped = bt.by_earlier_id.find(earlier);
      if (mapped != bt.by_earlier_id.end()) item.tagIds.push_back(mapped->second);
    }
    drop_repeated_ids(item.tagIds);
    return;
  }
  for (const std::string& name : bt.names_per_item[index]) {
    if (const Id* tag = bt.index.find(name)) item.tagIds.push_back(*tag);
  }
  drop_repeated_ids(item.tagIds);
}

// The names are in order of preference, since the caller stops at the first file it finds. An
// image with id 7 and format gif tries 7.gif, then 7.png, 7.jpg and the rest; a bookmark with no
// known format tries 7.jpg, then thumb_7.png. A repeated name only costs another lookup.
std::vector<std::string> picture_candidates(const LegacyRow& row, int64_t id) {
  auto ext = legacy_format_extension(row);
  std::string n = std::to_string(id);
  switch (legacy_item_kind(row)) {
    case ItemKind::Image:
      return {n + "." + ext.value_or("png"),
              n + ".png",
              n + ".jpg",
              n + ".jpeg",
              n + ".gif",
              n + ".webp"};
    case ItemKind::Bookmark: {
      std::vector<std::string> out;
      if (ext) out.push_back(n + "." + *ext);
      out.push_back(n + ".jpg");
      out.push_back("thumb_" + n + ".png");
      return out;
    }
    default:
      return {};
  }
}

Status import_board(Library& library, const LegacyRow& board_row, const Tables& t,
                    const fs::path& assets, ImportReport& report) {
  auto board_id = json_i64(board_row, "id");
  // A deleted board, or one without an id, counts as done: nothing is stored and its items go
  // unmentioned.
  if (!board_id || is_deleted_row(board_row)) return {};
  std::vector<LegacyRow> items;
  // Works on a copy, because dropping and sorting rows must not change the tables shared by all
  // boards.
  if (auto g = t.items_by_board.find(*board_id); g != t.items_by_board.end()) items = g->second;
  drop_deleted_rows(items);
  std::stable_sort(items.begin(), items.end(), compare_rows_by_order_created);

  BoardTags bt = board_tags(*board_id, items, t);
  Board board = board_from_legacy_row(board_row, strfmt("Moodboard {}", *board_id));
  board.tags = bt.tags;
  // The board has to go in before its items, which carry its id.
  auto added = edits::add_board(library, board);
  if (!added) return std::move(added).error();
  report.boards += 1;

  for (size_t i = 0; i < items.size(); ++i) {
    const LegacyRow& row = items[i];
    Item item = item_from_legacy_row(row, board.id, static_cast<double>(i));
    tag_item(item, row, i, bt, t);
    // -1 stands for a row without an id, both in the label and in the file names tried.
    int64_t id = json_i64(row, "id").value_or(-1);
    std::string label = strfmt("item {} (\"{}\")", id, display_title(item));

    std::optional<store::AssetSource> picture;
    bool outside = false;
    for (const std::string& name : picture_candidates(row, id)) {
      AssetLookup found = find_asset_file(assets.parent_path(), assets, name);
      if (found.kind == AssetLookup::Found) {
        picture = store::AssetSource(found.path);
        break;
      }
      // A file found outside the folder is not used, but the search goes on with the remaining
      // names. The flag keeps this to one message per item.
      if (found.kind == AssetLookup::Outside && !outside) {
        outside = true;
        report.messages.push_back(
            strfmt("{}: image file {} lies outside {}", label, name, assets.parent_path()));
      }
    }
    // The item is still stored, only without its picture. Bookmarks lacking one are not reported.
    if (!picture && item.kind == ItemKind::Image) {
      report.messages.push_back(strfmt("{}: image file is missing", label));
    }
    auto stored = add_imported_item(library, report, std::move(item), std::move(picture), label);
    if (!stored) return std::move(stored).error();
  }
  return {};
}

}  // namespace

Result<ImportReport> import_legacy_data_folder(Library& library, const fs::path& folder) {
  const fs::path db_path = folder / "data.sqlite";
  if (!regular_file_at(db_path)) return Error(strfmt("{} has no data.sqlite", folder));
  auto opened = open_legacy_database(db_path);
  if (!opened) return std::move(opened).error();

  ImportReport report;
  // All tables are read before the first board is stored, so a table that cannot be read fails the
  // import while the library is still unchanged.
  auto tables = read_tables(opened->conn, db_path, report);
  if (!tables) return std::move(tables).error();
  const fs::path assets = folder / "assets";
  for (const LegacyRow& board : tables->boards) {
    auto done = import_board(library, board, *tables, assets, report);
    if (!done) return std::move(done).error();
  }
  return report;
}

}  // namespace tessarine::import
