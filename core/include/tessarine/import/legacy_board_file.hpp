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
#include "tessarine/library/model.hpp"

namespace tessarine::import {

Result<ImportReport> import_legacy_board_file(Library& library, const std::filesystem::path& path,
                                              std::string bytes);

// None for no value, a non-text or a blank text; else the decoded bytes or the decoder's error.
std::optional<Result<std::string>> decode_data_url_image(const nlohmann::json* value);

}  // namespace tessarine::import
