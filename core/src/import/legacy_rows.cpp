/*
 * Turns table rows, held as JSON objects, into the library's boards, items and tags. The
 * json_string and field helpers read the cells for the filters, comparators and converters alike,
 * so a missing, null or blank cell is treated much the same throughout and falls back to a default
 * instead of failing the import. Tag names are first pulled out of a row in whatever shape they
 * were stored, then made into tags that share one id per title, ignoring ASCII case.
 */
#include "tessarine/import/legacy_rows.hpp"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

#include "tessarine/base/clock.hpp"
#include "tessarine/import/dates.hpp"
#include "tessarine/import/html_markdown.hpp"
#include "tessarine/import/json_read.hpp"
#include "tessarine/import/text_util.hpp"
#include "tessarine/library/edits/edits.hpp"

namespace tessarine::import {

namespace {

// Null means no such key or a row that is no object; a key holding JSON null still gives a
// pointer. It points into the row and must not outlive it.
const nlohmann::json* field(const LegacyRow& row, std::string_view name) {
  if (!row.is_object()) return nullptr;
  auto it = row.find(name);
  return it == row.end() ? nullptr : &*it;
}

std::string float_text(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Three-way comparison of the "order" key: rows without it first.
int compare_order(const LegacyRow& a, const LegacyRow& b) {
  auto x = json_i64(a, "order"), y = json_i64(b, "order");
  if (x.has_value() != y.has_value()) return x.has_value() ? 1 : -1;
  if (x && *x != *y) return *x < *y ? -1 : 1;
  return 0;
}

// Splits at every "," and ";", empty pieces included.
void split_pieces(std::string_view text, std::vector<std::string>& out) {
  size_t start = 0;
  // The index runs one past the last character so that the final piece is added too: "a,;b" gives
  // "a", "" and "b", and an empty text gives one empty piece.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ',' || text[i] == ';') {
      out.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
}

// Strips space and leading "#" signs, then space again, since some may follow the signs: " ## work
// " gives "work". A name of ASCII digits alone, such as "#2024", is dropped.
std::optional<std::string> clean_tag_piece(std::string_view piece) {
  std::string_view t = trim_unicode(piece);
  while (!t.empty() && t.front() == '#') t.remove_prefix(1);
  t = trim_unicode(t);
  if (t.empty()) return std::nullopt;
  if (std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::string(t);
}

// Accepts a JSON string, a JSON array or plain text. Text that does not parse, such as "work,
// home", is split as it stands, but an array element stays whole, so ["a,b"] is one name. Any
// other JSON, a bare number for one, gives no names.
std::vector<std::string> tag_names_of(const LegacyRow& row, std::string_view name) {
  std::vector<std::string> pieces;
  auto text = json_string(row, name);
  if (!text) return {};
  std::string_view trimmed = trim_unicode(*text);
  auto parsed = parse_json(trimmed);
  if (!parsed) {
    split_pieces(trimmed, pieces);
  } else if (parsed->is_string()) {
    split_pieces(parsed->get_ref<const std::string&>(), pieces);
  } else if (parsed->is_array()) {
    for (const auto& el : *parsed) {
      if (el.is_string()) {
        pieces.push_back(el.get<std::string>());
      } else if (el.is_object()) {
        auto t = el.find("title");
        const nlohmann::json* chosen = nullptr;
        // A "title" key decides even when its value is no string; "name" is looked at only when
        // there is no "title".
        if (t != el.end()) {
          chosen = &*t;
        } else if (auto n = el.find("name"); n != el.end()) {
          chosen = &*n;
        }
        if (chosen && chosen->is_string()) pieces.push_back(chosen->get<std::string>());
      }
    }
  }
  std::vector<std::string> names;
  for (const auto& p : pieces)
    if (auto c = clean_tag_piece(p)) names.push_back(std::move(*c));
  return names;
}

}  // namespace

// A blank string counts as absent, but a returned string keeps its outer spaces, so callers trim
// where it matters. Numbers become text; booleans, nulls, arrays and objects give nothing.
std::optional<std::string> json_string(const LegacyRow& row, std::string_view name) {
  const nlohmann::json* v = field(row, name);
  if (!v) return std::nullopt;
  if (v->is_string()) {
    const auto& s = v->get_ref<const std::string&>();
    if (!has_non_space(s)) return std::nullopt;
    return s;
  }
  // Must come before the signed test, which is also true for unsigned values and would turn those
  // above the int64 maximum negative.
  if (v->is_number_unsigned()) return std::to_string(v->get<uint64_t>());
  if (v->is_number_integer()) return std::to_string(v->get<int64_t>());
  if (v->is_number_float()) return float_text(v->get<double>());
  return std::nullopt;
}

// Null and the empty string mean not deleted under either spelling. Anything else marks the row as
// deleted, even 0, false or a single space.
bool is_deleted_row(const LegacyRow& row) {
  for (const char* name : {"deleted_at", "deletedAt"}) {
    const nlohmann::json* v = field(row, name);
    if (!v || v->is_null()) continue;
    if (v->is_string() && v->get_ref<const std::string&>().empty()) continue;
    return true;
  }
  return false;
}

void drop_deleted_rows(std::vector<LegacyRow>& rows) {
  rows.erase(std::remove_if(rows.begin(), rows.end(), is_deleted_row), rows.end());
}

// Sorts by "order", then newest first, then by ascending id. A row without a date counts as
// created at 0, so it follows dated ones: with equal order, 2000 comes before 1000 and 1000 before
// none. Of two rows otherwise equal, one without an id comes first.
bool compare_rows_by_order_created(const LegacyRow& a, const LegacyRow& b) {
  if (int c = compare_order(a, b)) return c < 0;
  int64_t ca = value_to_ms(field(a, "created_at")).value_or(0);
  int64_t cb = value_to_ms(field(b, "created_at")).value_or(0);
  if (ca != cb) return ca > cb;
  auto ia = json_i64(a, "id"), ib = json_i64(b, "id");
  if (ia.has_value() != ib.has_value()) return !ia.has_value();
  return ia && *ia < *ib;
}

// Ties in "order" go by title, untitled rows first. Titles compare byte by byte, so "Z" comes
// before "a".
bool compare_rows_by_order_title(const LegacyRow& a, const LegacyRow& b) {
  if (int c = compare_order(a, b)) return c < 0;
  auto ta = json_string(a, "title"), tb = json_string(b, "title");
  if (ta.has_value() != tb.has_value()) return !ta.has_value();
  return ta && *ta < *tb;
}

ItemKind legacy_item_kind(const LegacyRow& row) {
  auto klass = json_string(row, "klass");
  if (!klass) return ItemKind::Note;
  std::string_view k = trim_unicode(*klass);
  if (k == "image") return ItemKind::Image;
  if (k == "bookmark") return ItemKind::Bookmark;
  return ItemKind::Note;
}

// Gives the extension without dots and in lower case: " .JPG" becomes "jpg". More than 8
// characters, or any that is not an ASCII letter or digit, gives nothing, so the result holds no
// separator.
std::optional<std::string> legacy_format_extension(const LegacyRow& row) {
  auto format = json_string(row, "format");
  if (!format) return std::nullopt;
  std::string_view f = trim_unicode(*format);
  while (!f.empty() && f.front() == '.') f.remove_prefix(1);
  if (f.empty() || f.size() > 8) return std::nullopt;
  for (char c : f) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!ok) return std::nullopt;
  }
  return ascii_lower(f);
}

std::vector<std::string> legacy_tags(const LegacyRow& row) {
  auto names = tag_names_of(row, "tags");
  // Also reached when "tags" holds only names that were dropped, such as plain numbers.
  if (names.empty()) names = tag_names_of(row, "tags_flat");
  return names;
}

// Fills ids in step with names, one entry for each, so a caller can match them by position. A
// blank name gets a default Id, and a repeated one the id of the first, whose spelling is kept:
// "Work", "", "work" give one tag and the ids A, default, A.
TagsFromNames tags_from_names(const std::vector<std::string>& names) {
  TagsFromNames out;
  out.ids.reserve(names.size());
  std::unordered_map<std::string, size_t> seen;  // folded title -> index in out.tags
  for (const auto& name : names) {
    std::string_view t = trim_unicode(name);
    if (t.empty()) {
      out.ids.emplace_back();
      continue;
    }
    // The current size is the index the new tag will have once it is pushed below.
    auto [same, fresh] = seen.try_emplace(ascii_lower(t), out.tags.size());
    if (!fresh) {
      out.ids.emplace_back(out.tags[same->second].id);
      continue;
    }
    Tag tag;
    tag.id = Id::random();
    tag.title = std::string(t);
    // Colours go round in the order of new tags, starting over when the list is used up.
    tag.color = std::string(edits::TAG_COLORS[out.tags.size() % edits::TAG_COLORS.size()]);
    tag.order = static_cast<double>(out.tags.size());
    out.ids.emplace_back(tag.id);
    out.tags.push_back(std::move(tag));
  }
  return out;
}

// Of titles that differ only in ASCII case the first keeps its place, as emplace does not
// overwrite. Titles are not trimmed, here or in find.
TagIndex::TagIndex(const std::vector<Tag>& tags) {
  by_title_.reserve(tags.size());
  for (const Tag& t : tags) by_title_.emplace(ascii_lower(t.title), t.id);
}

const Id* TagIndex::find(std::string_view title) const {
  auto it = by_title_.find(ascii_lower(title));
  return it == by_title_.end() ? nullptr : &it->second;
}

// Keeps the first of each id and the order of the rest. The set is captured by reference because
// remove_if may copy its predicate, and copies must share what was seen.
void drop_repeated_ids(std::vector<Id>& ids) {
  std::unordered_set<Id> seen;
  seen.reserve(ids.size());
  ids.erase(
      std::remove_if(ids.begin(), ids.end(), [&](const Id& id) { return !seen.insert(id).second; }),
      ids.end());
}

Board board_from_legacy_row(const LegacyRow& row, const std::string& fallback_title) {
  Board board = Board::create(json_string(row, "title").value_or(fallback_title));
  const nlohmann::json* fav = field(row, "favorite");
  if (fav && fav->is_boolean()) {
    board.favorite = fav->get<bool>();
  } else if (fav && fav->is_string()) {
    std::string_view s = trim_unicode(fav->get_ref<const std::string&>());
    board.favorite = s == "1" || s == "true";
  } else {
    auto n = json_i64(row, "favorite");
    board.favorite = n && *n != 0;
  }
  if (auto c = value_to_ms(field(row, "created_at"))) board.createdAt = *c;
  // Falls back to createdAt, so it has to come after the line that sets it.
  board.updatedAt = value_to_ms(field(row, "updated_at")).value_or(board.createdAt);
  return board;
}

Item item_from_legacy_row(const LegacyRow& row, const Id& board, double order) {
  Item item = Item::create(board, legacy_item_kind(row));
  auto title = json_string(row, "title");
  if (!title && item.kind == ItemKind::Bookmark) title = json_string(row, "url_title");
  item.title = title.value_or("");
  std::string text = json_string(row, "text").value_or("");
  // The size is tested first, so a text over the limit is neither examined nor converted and is
  // kept as it is.
  if (text.size() <= kMaxHtmlNoteBytes && looks_like_html(text)) text = html_to_markdown(text);
  item.text = std::move(text);
  item.brief = json_string(row, "brief").value_or("");
  if (auto url = json_string(row, "url")) item.url = std::string(trim_unicode(*url));
  item.order = order;
  // An item without a usable creation date counts as created now, and updatedAt below falls back
  // to that same value.
  item.createdAt = value_to_ms(field(row, "created_at")).value_or(now_ms());
  item.updatedAt = value_to_ms(field(row, "updated_at")).value_or(item.createdAt);
  return item;
}

}  // namespace tessarine::import
