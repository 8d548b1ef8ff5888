/*
 * Imports one moodboard folder: its `moodboard.json` is parsed into a document record, turned into
 * a board with tags, and stored through the library edits. Tags are read first, because the board
 * carries them and the items reach them through the id map; the board is stored before the items,
 * which carry its id. A tag or item that cannot be read costs one message in the report, while an
 * unreadable document or a failed store ends the import with an error.
 */
#include "tessarine/import/doc_folder.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "tessarine/base/clock.hpp"
#include "tessarine/base/format.hpp"
#include "tessarine/import/dates.hpp"
#include "tessarine/import/doc_record.hpp"
#include "tessarine/import/legacy_rows.hpp"
#include "tessarine/import/source_files.hpp"
#include "tessarine/import/text_util.hpp"
#include "tessarine/library/edits/edits.hpp"

namespace tessarine::import {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The pointer leads into the optional, so it is good only while the record lives and keeps its
// value.
const json* opt_ptr(const std::optional<json>& v) { return v ? &*v : nullptr; }

// Total order of doubles: -0 before 0, NaNs at the ends by sign.
int64_t total_order_key(double d) {
  int64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  // For a negative number the shifted sign is 0x7FFFFFFFFFFFFFFF, which flips every bit but the
  // sign, so larger magnitudes sort lower; for the rest it is 0. Thus -0.0 gives -1 and 0.0 gives
  // 0.
  return bits ^ static_cast<int64_t>(static_cast<uint64_t>(bits >> 63) >> 1);
}

// Tags in `sortOrder` order, their board tags, and the map from the document's lower-cased
// tag ids to the new ids.
struct DocTags {
  std::vector<Tag> tags;
  std::unordered_map<std::string, Id> by_doc_id;
};

DocTags read_tags(const std::vector<json>& entries, ImportReport& report) {
  std::vector<DocTag> kept;
  for (size_t i = 0; i < entries.size(); ++i) {
    auto tag = read_doc_tag(entries[i]);
    if (!tag) {
      report.messages.push_back(strfmt("tag #{} skipped: {}", i, tag.error().message()));
      continue;
    }
    kept.push_back(std::move(tag).value());
  }
  // A missing `sortOrder` counts as 0, and the stable sort leaves tags with equal keys in document
  // order.
  std::stable_sort(kept.begin(), kept.end(), [](const DocTag& a, const DocTag& b) {
    return total_order_key(a.sortOrder.value_or(0.0)) < total_order_key(b.sortOrder.value_or(0.0));
  });
  std::vector<std::string> titles;
  for (const auto& t : kept) titles.push_back(t.title);
  TagsFromNames made = tags_from_names(titles);
  DocTags out;
  out.tags = std::move(made.tags);
  for (size_t i = 0; i < kept.size(); ++i) {
    // `ids` is indexed like `titles`, and so like `kept`. If two document ids differ only in
    // letter case, the tag later in sort order takes the entry.
    if (kept[i].id && made.ids[i]) out.by_doc_id[ascii_lower(*kept[i].id)] = *made.ids[i];
  }
  return out;
}

// Each failed lookup is reported under the item's label and yields no source, so the caller still
// stores the item, without its asset.
std::optional<store::AssetSource> doc_asset(const fs::path& folder, const std::string& name,
                                            const std::string& label, ImportReport& report) {
  AssetLookup found = find_asset_file(folder, folder / "assets", name);
  switch (found.kind) {
    case AssetLookup::Found:
      return store::AssetSource(found.path);
    case AssetLookup::BadName:
      report.messages.push_back(strfmt("{}: bad asset name {}", label, quoted_name(name)));
      return std::nullopt;
    case AssetLookup::Missing:
      report.messages.push_back(strfmt("{}: asset {} is missing", label, name));
      return std::nullopt;
    case AssetLookup::Outside:
      report.messages.push_back(strfmt("{}: asset {} lies outside {}", label, name, folder));
      return std::nullopt;
  }
  return std::nullopt;
}

// The match is case-sensitive; an absent or unknown kind becomes a note.
ItemKind doc_kind(const std::optional<std::string>& kind) {
  if (kind == "image") return ItemKind::Image;
  if (kind == "bookmark") return ItemKind::Bookmark;
  return ItemKind::Note;
}

// `number` is the item's index in the document's array, with skipped entries counted, and gives
// the order when the item has none of its own.
Item make_item(const DocItem& d, const Id& board, size_t number, int64_t now, const DocTags& tags) {
  Item item = Item::create(board, doc_kind(d.kind));
  // A blank title counts as absent. A bookmark then tries `urlTitle`; failing that, the title
  // stays as `Item::create` left it.
  if (d.title && has_non_space(*d.title))
    item.title = *d.title;
  else if (item.kind == ItemKind::Bookmark && d.urlTitle && has_non_space(*d.urlTitle))
    item.title = *d.urlTitle;
  item.text = d.text.value_or("");
  item.brief = d.brief.value_or("");
  item.url = d.url.value_or("");
  item.order = d.sortOrder.value_or(static_cast<double>(number));
  item.createdAt = doc_date_to_millis(opt_ptr(d.createdAt)).value_or(now);
  // Falls back to the creation time, so an item without dates gets the same `now` for both.
  item.updatedAt = doc_date_to_millis(opt_ptr(d.updatedAt)).value_or(item.createdAt);
  for (const std::string& doc_id : d.tagIds) {
    auto it = tags.by_doc_id.find(ascii_lower(doc_id));
    // Ids of tags that were skipped or never listed are dropped without a message.
    if (it == tags.by_doc_id.end()) continue;
    if (std::find(item.tagIds.begin(), item.tagIds.end(), it->second) == item.tagIds.end()) {
      item.tagIds.push_back(it->second);
    }
  }
  return item;
}

}  // namespace

Result<ImportReport> import_doc_folder(Library& library, const fs::path& folder) {
  const fs::path file = folder / "moodboard.json";
  auto text = read_source_file(file);
  if (!text) return std::move(text).error().context(strfmt("reading {}", file));
  auto doc = read_doc(*text);
  if (!doc) return std::move(doc).error().context(strfmt("{} is not a Tessarine moodboard", file));
  // The parsed record holds its own copies, so the raw text is released before the items are
  // stored.
  text->clear();
  text->shrink_to_fit();
  // A document without a version is accepted like version 1.
  if (doc->schemaVersion && *doc->schemaVersion != 1) {
    return Error(strfmt("unsupported moodboard schemaVersion {}", *doc->schemaVersion));
  }

  ImportReport report;
  // Any non-null value marks the board as deleted, whatever its type; the import then succeeds
  // with just this message.
  if (doc->moodboard.deletedAt) {
    report.messages.push_back(strfmt("{}: board is in the trash, skipped", folder));
    return report;
  }

  DocTags tags = read_tags(doc->tags, report);
  // Read once, so that all undated entries share one time.
  const int64_t now = now_ms();
  const DocBoard& db = doc->moodboard;
  Board board = Board::create(db.title && has_non_space(*db.title) ? *db.title : "Imported");
  board.favorite = db.favorite.value_or(false);
  board.createdAt = doc_date_to_millis(opt_ptr(db.createdAt)).value_or(now);
  board.updatedAt = doc_date_to_millis(opt_ptr(db.updatedAt)).value_or(board.createdAt);
  board.tags = tags.tags;
  auto added = edits::add_board(library, board);
  if (!added) return std::move(added).error();
  report.boards = 1;

  for (size_t i = 0; i < doc->items.size(); ++i) {
    auto entry = read_doc_item(doc->items[i]);
    if (!entry) {
      report.messages.push_back(strfmt("item #{} skipped: {}", i, entry.error().message()));
      continue;
    }
    // Deleted items leave no message, unlike unreadable ones.
    if (entry->deletedAt) continue;
    Item item = make_item(*entry, board.id, i, now, tags);
    // Built before the item is moved into the store call, which needs both.
    std::string label = item_label(item);
    std::optional<store::AssetSource> source;
    if (entry->assetFilename) source = doc_asset(folder, *entry->assetFilename, label, report);
    auto stored = add_imported_item(library, report, std::move(item), std::move(source), label);
    if (!stored) return std::move(stored).error();
  }
  return report;
}

}  // namespace tessarine::import
