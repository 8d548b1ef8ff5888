#pragma once
// Where the files of a library live. Pure path arithmetic: nothing here touches the disk.

#include <filesystem>
#include <string>
#include <string_view>

#include "tessarine/base/id.hpp"

namespace tessarine::store {

std::filesystem::path manifest_path(const std::filesystem::path& root);
std::filesystem::path boards_dir(const std::filesystem::path& root);
std::filesystem::path board_dir(const std::filesystem::path& root, const Id& board);
std::filesystem::path items_dir(const std::filesystem::path& root, const Id& board);
std::filesystem::path board_json_path(const std::filesystem::path& root, const Id& board);
std::filesystem::path item_path(const std::filesystem::path& root, const Id& board, const Id& item);

// The keys of `Library::stamps` for a board file and an item file ("/" between components).
std::string board_rel_path(const Id& board);
std::string item_rel_path(const Id& board, const Id& item);

// `path` with `root` removed from its front, compared component by component and joined by
// "/"; the whole path when it does not lie under `root`.
std::string relative_path(const std::filesystem::path& root, const std::filesystem::path& path);

// Equal as byte strings, or else equal component by component ("lib/" names "lib").
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

// True when `name` read from a file may be joined onto a folder: one plain component, not
// empty, not "." or "..", without "/" or NUL. Anything else must never reach a path.
bool is_plain_file_name(std::string_view name);

}  // namespace tessarine::store
