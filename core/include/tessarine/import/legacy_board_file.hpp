#pragma once
// The earlier version's single board files: one JSON document, stored plain or as a zlib, raw
// deflate or gzip stream, with its pictures inside as data URLs or base64.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "tessarine/base/error.hpp"
#include "tessarine/import/report.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::import {

// Real boards hold hundreds of items, a few thousand at most; a file listing more is refused
// before anything is written, so that a small compressed file cannot fill the library.
inline constexpr size_t kMaxBoardFileItems = 25'000;
// Values of the document (objects, arrays, strings, numbers...): some 80 an item at the cap.
// Each costs a tree node many times the one or two bytes a crafted text spends on it.
inline constexpr size_t kMaxBoardFileValues = 2'000'000;

// Refused whole, with nothing written: a text that is no board document, more than
// kMaxBoardFileValues values, more than kMaxBoardFileItems items.
Result<ImportReport> import_legacy_board_file(Library& library, const std::filesystem::path& path,
                                              std::string bytes);

// None for no value, a non-text or a blank text; else the decoded bytes or the decoder's error.
std::optional<Result<std::string>> decode_data_url_image(const nlohmann::json* value);

}  // namespace tessarine::import
