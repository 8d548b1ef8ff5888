#pragma once
// The records of a board document ("moodboard.json"): the document with its board read strictly
// in one pass (wrong types and repeated keys refuse it), its tag and item entries read one by
// one so that one bad entry is skipped alone. Records may also be written as arrays of their
// values in field order. Error texts describe what was found and what was expected.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessarine/base/error.hpp"

namespace tessarine::import {

struct DocBoard {
  std::optional<std::string> title;
  std::optional<bool> favorite;
  std::optional<nlohmann::json> createdAt;
  std::optional<nlohmann::json> updatedAt;
  std::optional<nlohmann::json> deletedAt;
};

struct Doc {
  std::optional<int64_t> schemaVersion;
  DocBoard moodboard;
  std::vector<nlohmann::json> tags;
  std::vector<nlohmann::json> items;
};

struct DocTag {
  std::optional<std::string> id;
  std::string title;
  std::optional<double> sortOrder;
};

struct DocItem {
  std::optional<std::string> kind;
  std::optional<std::string> title;
  std::optional<std::string> text;
  std::optional<std::string> brief;
  std::optional<std::string> url;
  std::optional<std::string> urlTitle;
  std::optional<double> sortOrder;
  std::optional<nlohmann::json> createdAt;
  std::optional<nlohmann::json> updatedAt;
  std::optional<nlohmann::json> deletedAt;
  std::vector<std::string> tagIds;
  std::optional<std::string> assetFilename;
};

Result<Doc> read_doc(std::string_view text);
Result<DocTag> read_doc_tag(const nlohmann::json& entry);
Result<DocItem> read_doc_item(const nlohmann::json& entry);

// How a found value is named in the reader's errors ("integer `5`", "string \"a\"", "map", ...).
std::string describe_json_value(const nlohmann::json& value);

}  // namespace tessarine::import
