#pragma once
// Shared by the snapshot's reader and its use.

#include <optional>
#include <string_view>

#include "tessarine/base/id.hpp"

namespace tessarine::snapshot {

// The board of an item record: the second component of its path, when that is an id.
inline std::optional<Id> board_of_item_rel_path(std::string_view path) {
  size_t first = path.find('/');
  if (first == std::string_view::npos) return std::nullopt;
  size_t second = path.find('/', first + 1);
  size_t len = second == std::string_view::npos ? std::string_view::npos : second - first - 1;
  return Id::parse(path.substr(first + 1, len));
}

}  // namespace tessarine::snapshot
