/*
 * Imports one moodboard from a single file: the bytes become a JSON document, the document becomes
 * a board, and its rows become items. The bytes are tried under several compressions and then as
 * plain text until one reading has the expected shape. Tags are gathered from all kept rows before
 * the board is stored, because the items then refer to the board and its tags by id. Bad picture
 * data only adds a message to the report, while a failure to store the board or an item ends the
 * import.
 */
#include "tessarine/import/legacy_board_file.hpp"

#include <algorithm>

#include "tessarine/base/format.hpp"
#include "tessarine/import/base64.hpp"
#include "tessarine/import/dates.hpp"
#include "tessarine/import/inflate.hpp"
#include "tessarine/import/json_read.hpp"
#include "tessarine/import/legacy_rows.hpp"
#include "tessarine/import/source_files.hpp"
#include "tessarine/import/text_util.hpp"
#include "tessarine/library/edits/edits.hpp"

namespace tessarine::import {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Cuts at the last dot only, so "a.b.json" gives "a.b", and a name whose only dot comes first,
// such as ".board", stays whole. A name that is not valid UTF-8 cannot serve as a title.
std::string fallback_title(const fs::path& path) {
  std::string name = path.filename().string();
  size_t dot = name.rfind('.');
  std::string stem = (dot == std::string::npos || dot == 0) ? name : name.substr(0, dot);
  if (stem.empty() || !is_valid_utf8(stem)) return "Imported";
  return stem;
}

bool is_board_document(const json& doc) {
  if (!doc.is_object()) return false;
  auto mb = doc.find("moodboard");
  auto items = doc.find("items");
  return mb != doc.end() && mb->is_object() && items != doc.end() && items->is_array();
}

// The first way of reading the bytes that gives a board document: zlib, raw deflate, gzip,
// then the bytes as they are. Decoders run one at a time so that at most one decoded copy is
// held besides the file. A text that is refused for its size is the reason given when no way
// gives a board.
Result<json> board_document(const std::string& bytes) {
  std::optional<Error> cause;
  auto try_text = [&](std::string_view text) -> std::optional<json> {
    auto parsed = parse_json(text, kMaxJsonDepth, kMaxBoardFileValues);
    if (!parsed) {
      // This tests how the message begins, and the inflate branch below looks for "larger than" in
      // the same way. Both depend on the wording in parse_json and inflate_capped, so a change
      // there must be made here too, or the size reason is lost.
      if (parsed.error().message().rfind("more than", 0) == 0) cause = parsed.error();
      return std::nullopt;
    }
    if (is_board_document(*parsed)) return std::move(parsed).value();
    return std::nullopt;
  };
  for (Compression kind : {Compression::Zlib, Compression::RawDeflate, Compression::Gzip}) {
    auto text = inflate_capped(bytes, kind, kMaxSourceFileBytes);
    if (!text) {
      if (text.error().message().find("larger than") != std::string::npos) cause = text.error();
      continue;
    }
    if (auto doc = try_text(*text)) return std::move(*doc);
  }
  if (auto doc = try_text(bytes)) return std::move(*doc);
  Error e("not a Tessarine moodboard file");
  if (cause) {
    // Say why a compressed or very large board might not have been read.
    e = Error(cause->message()).context("not a Tessarine moodboard file");
  }
  return e;
}

// The pointers returned lead into `items`, so the document must outlive them and stay unchanged.
std::vector<const json*> sorted_rows(const json& items) {
  struct Keyed {
    int64_t key;
    const json* row;
  };
  std::vector<Keyed> kept;
  for (const json& row : items) {
    if (!row.is_object() || is_deleted_row(row)) continue;
    int64_t pos = static_cast<int64_t>(kept.size());
    // A row without an index takes its place among the rows kept so far. Indexes 5, none and 0
    // give the keys 5, 1 and 0, so the rows come out in reverse; equal keys keep the file's order.
    kept.push_back({json_i64(row, "index").value_or(pos), &row});
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  std::vector<const json*> out;
  for (const auto& k : kept) out.push_back(k.row);
  return out;
}

std::string clean_tag_name(std::string_view name) {
  std::string_view t = trim_unicode(name);
  while (!t.empty() && t.front() == '#') t.remove_prefix(1);
  return std::string(trim_unicode(t));
}

const json* member(const json& row, const char* key) {
  auto it = row.find(key);
  return it == row.end() ? nullptr : &*it;
}

// The picture of a row: "full" with the row's format, else "thumb" as PNG.
std::optional<store::AssetSource> row_picture(const json& row, const Item& item,
                                              const std::string& label, ImportReport& report) {
  if (item.kind != ItemKind::Image && item.kind != ItemKind::Bookmark) return std::nullopt;
  const std::pair<const char*, std::string> tries[] = {
      {"full", legacy_format_extension(row).value_or("png")}, {"thumb", "png"}};
  // The first picture that decodes to something wins. Damaged "full" data leaves a message and the
  // thumbnail still gets its turn.
  for (const auto& [key, ext] : tries) {
    auto decoded = decode_data_url_image(member(row, key));
    if (!decoded) continue;
    if (!decoded->ok()) {
      report.messages.push_back(
          strfmt("{}: bad {} image data ({})", label, key, decoded->error().message()));
      continue;
    }
    if ((*decoded)->empty()) continue;
    const std::string& data = **decoded;
    return store::AssetSource(
        store::AssetBytes{std::vector<uint8_t>(data.begin(), data.end()), ext});
  }
  // A bookmark may well have no picture, so only an image row is reported.
  if (item.kind == ItemKind::Image)
    report.messages.push_back(strfmt("{}: the file has no image for it", label));
  return std::nullopt;
}

}  // namespace

// nullopt means there is nothing to decode: no value, not a string, or only blanks. An error
// inside the Result means there was text but it did not decode, and row_picture reports only that
// case.
std::optional<Result<std::string>> decode_data_url_image(const json* value) {
  if (!value || !value->is_string()) return std::nullopt;
  std::string_view text = trim_unicode(value->get_ref<const std::string&>());
  if (text.empty()) return std::nullopt;
  std::string_view payload = text;
  if (text.size() >= 5 && text.substr(0, 5) == "data:") {
    size_t marker = text.find(";base64,");
    // The marker is 8 characters long. Text without the "data:" prefix is taken as base64 from its
    // start.
    if (marker != std::string_view::npos) payload = text.substr(marker + 8);
  }
  std::string compact = remove_unicode_space(payload);
  auto canonical = base64_decode(compact, Base64Padding::Canonical);
  // Second try for text with wrong padding: "QUI" and "QUI==" both stand for "QUI=", and all three
  // come down to "QUI" here.
  if (canonical) return canonical;
  while (!compact.empty() && compact.back() == '=') compact.pop_back();
  return base64_decode(compact, Base64Padding::None);
}

Result<ImportReport> import_legacy_board_file(Library& library, const fs::path& path,
                                              std::string bytes) {
  const std::string fallback = fallback_title(path);
  auto doc = board_document(bytes);
  // The parsed tree holds its own copies, so the file's bytes are let go before pictures are
  // decoded and take up memory of their own.
  bytes.clear();
  bytes.shrink_to_fit();
  if (!doc) return std::move(doc).error();

  ImportReport report;
  // board_document has made sure that both keys exist, so operator[] inserts nothing here. `mb`
  // and the row pointers refer into the document, which therefore has to stay in place until the
  // end.
  const json& mb = (*doc)["moodboard"];
  if (is_deleted_row(mb)) {
    report.messages.push_back("the moodboard is in the trash, skipped");
    return report;
  }
  if ((*doc)["items"].size() > kMaxBoardFileItems) {
    return Error(strfmt("the file holds more than {} items", kMaxBoardFileItems));
  }
  std::vector<const json*> rows = sorted_rows((*doc)["items"]);

  std::vector<std::string> names;
  for (const json* row : rows) {
    auto tags = legacy_tags(*row);
    names.insert(names.end(), tags.begin(), tags.end());
  }
  Board board = board_from_legacy_row(mb, fallback);
  board.tags = tags_from_names(names).tags;
  auto added = edits::add_board(library, board);
  if (!added) return std::move(added).error();
  report.boards = 1;
  const TagIndex tag_index(board.tags);

  for (size_t i = 0; i < rows.size(); ++i) {
    const json& row = *rows[i];
    // The item gets its place in the sorted list, 0, 1, 2 and so on, not the row's own index, so
    // gaps and repeats in the file do not carry over.
    Item item = item_from_legacy_row(row, board.id, static_cast<double>(i));
    for (const std::string& name : legacy_tags(row)) {
      if (const Id* tag = tag_index.find(clean_tag_name(name))) item.tagIds.push_back(*tag);
    }
    drop_repeated_ids(item.tagIds);
    // Made before the item is moved away below, since the messages still need it afterwards.
    std::string label = item_label(item);
    std::optional<store::AssetSource> picture = row_picture(row, item, label, report);
    auto stored = add_imported_item(library, report, std::move(item), std::move(picture), label);
    if (!stored) return std::move(stored).error();
  }
  return report;
}

}  // namespace tessarine::import
