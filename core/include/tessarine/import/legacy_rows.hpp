#pragma once
// Records of the earlier version (database rows and board-file objects) read loosely: a
// missing field or one of another type gives a stated default, never an error.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tessarine/library/model/model.hpp"

namespace tessarine::import {

// One earlier record: a JSON object, one key per column or field.
using LegacyRow = nlohmann::json;

// The field as text: a non-blank string (untrimmed) or a number written out; else none.
std::optional<std::string> json_string(const LegacyRow& row, std::string_view field);

// True when "deleted_at" or "deletedAt" holds anything but null or the empty string.
bool is_deleted_row(const LegacyRow& row);
void drop_deleted_rows(std::vector<LegacyRow>& rows);

// Less-than relations for a stable sort.
// "order" (rows without first), then "created_at" newest first, then "id" (rows without first).
bool compare_rows_by_order_created(const LegacyRow& a, const LegacyRow& b);
// "order" as above, then "title" byte-wise (rows without first).
bool compare_rows_by_order_title(const LegacyRow& a, const LegacyRow& b);

// "klass" "image" or "bookmark", anything else a note.
ItemKind legacy_item_kind(const LegacyRow& row);
// "format" as a lower-case extension of 1 to 8 letters or digits, leading dots removed.
std::optional<std::string> legacy_format_extension(const LegacyRow& row);
// Tag names from "tags", else from "tags_flat": JSON lists, JSON strings or separated text.
std::vector<std::string> legacy_tags(const LegacyRow& row);

struct TagsFromNames {
  std::vector<Tag> tags;
  std::vector<std::optional<Id>> ids;  // one per name given: the id of the tag it became
};
// New tags for the names, names equal under ASCII case folding sharing the first one's tag.
TagsFromNames tags_from_names(const std::vector<std::string>& names);

// Tags by title under ASCII case folding (the first of equal titles wins), looked up in
// constant time: boards of the earlier version may hold tens of thousands of tags.
class TagIndex {
 public:
  explicit TagIndex(const std::vector<Tag>& tags);
  const Id* find(std::string_view title) const;

 private:
  std::unordered_map<std::string, Id> by_title_;
};

// Removes later repeats of ids, keeping the first of each in its place; linear in the count.
void drop_repeated_ids(std::vector<Id>& ids);

Board board_from_legacy_row(const LegacyRow& row, const std::string& fallback_title);
Item item_from_legacy_row(const LegacyRow& row, const Id& board, double order);

}  // namespace tessarine::import
