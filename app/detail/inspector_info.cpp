/*
 * Turns an item into the label and value pairs of the inspector's fact list, and a stored colour
 * into its displayed code. Both functions depend on their arguments and the interface language
 * alone, and leave the drawing to their callers.
 */
#include "detail/inspector_info.hpp"

#include <cctype>

#include "i18n/i18n.hpp"
#include "text/formats.hpp"

namespace tessarine::app {

// Starts with three rows that any item has; an item without an asset ends there.
std::vector<InfoRow> info_rows(const Item& item, const std::string& board_title, int64_t now_ms) {
  std::vector<InfoRow> rows = {
      {std::string(ui_text(TextId::BoardLabel)), board_title},
      {std::string(ui_text(TextId::Added)), relative_time(item.createdAt, now_ms)},
      {std::string(ui_text(TextId::Edited)), relative_time(item.updatedAt, now_ms)},
  };
  if (!item.asset) return rows;
  const Asset& asset = *item.asset;
  if (item.kind == ItemKind::Document) {
    // Pages not counted yet are left out rather than shown as 0.
    const std::string pages =
        asset.pages == 0 ? std::string() : plural(TextId::NPages, asset.pages) + " · ";
    rows.push_back(
        {std::string(ui_text(TextId::FileLabel)), "PDF · " + pages + format_bytes(asset.bytes)});
  } else if (asset.width != 0) {
    // A picture whose width is 0 gets no size row.
    rows.push_back({std::string(ui_text(TextId::Size)), std::to_string(asset.width) + " × " +
                                                            std::to_string(asset.height) +
                                                            " px · " + format_bytes(asset.bytes)});
  }
  return rows;
}

std::string swatch_code(const std::string& stored) {
  std::string code = "#";
  // The cast to unsigned char matters because toupper is undefined for negative values. The stored
  // "1a2b3c" becomes "#1A2B3C".
  for (char c : stored) code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return code;
}

}  // namespace tessarine::app
