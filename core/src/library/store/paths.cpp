/*
 * Maps ids to the places where boards and items are kept under a library root, and turns full
 * paths back into root-relative strings. The path builders nest, from board directory to items
 * directory to item file, while the string builders spell out the same layout with "/". Comparison
 * works on path text alone: the disk is not consulted, and ".." and symbolic links are not
 * resolved.
 */
#include "tessarine/library/store/paths.hpp"

#include <vector>

namespace tessarine::store {

namespace fs = std::filesystem;

fs::path manifest_path(const fs::path& root) { return root / "library.json"; }
fs::path boards_dir(const fs::path& root) { return root / "boards"; }
fs::path board_dir(const fs::path& root, const Id& board) { return root / "boards" / board.str(); }
fs::path items_dir(const fs::path& root, const Id& board) {
  return board_dir(root, board) / "items";
}

fs::path board_json_path(const fs::path& root, const Id& board) {
  return board_dir(root, board) / "board.json";
}

fs::path item_path(const fs::path& root, const Id& board, const Id& item) {
  return items_dir(root, board) / (item.str() + ".json");
}

// This spelling has to stay in step with board_json_path, as item_rel_path has to with item_path.
std::string board_rel_path(const Id& board) { return "boards/" + board.str() + "/board.json"; }

std::string item_rel_path(const Id& board, const Id& item) {
  return "boards/" + board.str() + "/items/" + item.str() + ".json";
}

namespace {

// The components of a path as the relative-path and equality rules see them: a leading "/"
// is one component, repeated separators and "." components in the middle count for nothing.
std::vector<std::string_view> components(std::string_view p) {
  std::vector<std::string_view> out;
  size_t i = 0;
  if (!p.empty() && p[0] == '/') {
    out.emplace_back(p.substr(0, 1));
    i = 1;
  }
  while (i <= p.size()) {
    size_t end = p.find('/', i);
    if (end == std::string_view::npos) end = p.size();
    std::string_view part = p.substr(i, end - i);
    // "a/./b" equals "a/b", but "./a" keeps its leading dot and so differs from "a".
    bool leading_dot = part == "." && out.empty();
    if (!part.empty() && (part != "." || leading_dot)) out.push_back(part);
    i = end + 1;
  }
  return out;
}

}  // namespace

std::string relative_path(const fs::path& root, const fs::path& path) {
  const std::string& r = root.native();
  const std::string& p = path.native();
  auto rc = components(r);
  auto pc = components(p);
  // A path outside the root comes back unchanged. Whole components are compared, so "/lib" is no
  // root of "/library/x", while "/lib/boards" gives "boards" and "/lib" itself gives an empty
  // string.
  if (rc.size() > pc.size()) return p;
  for (size_t i = 0; i < rc.size(); ++i)
    if (rc[i] != pc[i]) return p;
  std::string out;
  for (size_t i = rc.size(); i < pc.size(); ++i) {
    if (!out.empty()) out += '/';
    out += pc[i];
  }
  return out;
}

bool same_path(const fs::path& a, const fs::path& b) {
  return a.native() == b.native() || components(a.native()) == components(b.native());
}

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace tessarine::store
