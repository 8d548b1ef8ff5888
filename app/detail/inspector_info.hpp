#pragma once
// The facts the inspector lists under an item's tags: its board, when it was added and last
// edited, and its file (a document's page count and size, a picture's pixel size and size), each
// a translated label and its value, in the order they are shown.

#include <cstdint>
#include <string>
#include <vector>

#include "tessarine/library/model/model.hpp"

namespace tessarine::app {

struct InfoRow {
  std::string label;
  std::string value;
  friend bool operator==(const InfoRow&, const InfoRow&) = default;
};

// `board_title`: empty when the board is gone; `now_ms`: the clock the dates are told against.
std::vector<InfoRow> info_rows(const Item& item, const std::string& board_title, int64_t now_ms);

// "#" and the colour's six digits in upper case: the code a swatch shows and copies.
std::string swatch_code(const std::string& stored);

}  // namespace tessarine::app
