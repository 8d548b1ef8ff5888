#include "tessarine/library/store/file_names.hpp"

#include <algorithm>
#include <vector>

#include "tessarine/base/utf8.hpp"

namespace tessarine::store {

namespace {

constexpr std::string_view kDropFolderName = "tessarine-drop";

struct Components {
  bool has_root = false;
  std::vector<std::string_view> parts;  // "." only as a leading part of a relative path
};

// Splits the way path components are usually read: repeated and trailing separators are
// ignored, and "." counts only at the start of a relative path.
Components split(const std::string& s) {
  Components c;
  c.has_root = !s.empty() && s.front() == '/';
  size_t pos = 0;
  bool first = true;
  while (pos <= s.size()) {
    size_t end = s.find('/', pos);
    if (end == std::string::npos) end = s.size();
    std::string_view part(s.data() + pos, end - pos);
    if (!part.empty() && !(part == "." && !(first && !c.has_root))) c.parts.push_back(part);
    first = false;
    pos = end + 1;
  }
  return c;
}

std::optional<std::string_view> last_normal(const Components& c) {
  if (c.parts.empty()) return std::nullopt;
  std::string_view last = c.parts.back();
  if (last == "." || last == "..") return std::nullopt;
  return last;
}

// Splits a file name into stem and extension; a name starting with its only dot has none.
std::pair<std::string_view, std::optional<std::string_view>> split_extension(
    std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {name, std::nullopt};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

bool is_forbidden_in_names(char32_t c) {
  switch (c) {
    case U'"':
    case U'*':
    case U'/':
    case U':':
    case U'<':
    case U'>':
    case U'?':
    case U'\\':
    case U'|':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<std::string> path_file_name(const std::filesystem::path& path) {
  const std::string& s = path.native();
  auto name = last_normal(split(s));
  if (!name) return std::nullopt;
  return std::string(*name);
}

std::optional<std::filesystem::path> path_parent(const std::filesystem::path& path) {
  Components c = split(path.native());
  if (c.parts.empty()) return std::nullopt;
  std::string out = c.has_root ? "/" : "";
  for (size_t i = 0; i + 1 < c.parts.size(); ++i) {
    if (i) out += '/';
    out += c.parts[i];
  }
  return std::filesystem::path(out);
}

std::string path_extension_text(const std::filesystem::path& path) {
  auto name = path_file_name(path);
  if (!name) return {};
  auto ext = split_extension(*name).second;
  if (!ext || !is_valid_utf8(*ext)) return {};
  return std::string(*ext);
}

std::string file_name_text(const std::filesystem::path& path) {
  auto name = path_file_name(path);
  return utf8_lossy(name ? *name : path.native());
}

std::string file_stem_text(const std::filesystem::path& path) {
  auto name = path_file_name(path);
  if (!name) return {};
  return utf8_lossy(split_extension(*name).first);
}

bool in_drop_folder(const std::filesystem::path& path) {
  auto parent = path_parent(path);
  if (!parent) return false;
  auto parent_name = path_file_name(*parent);
  return parent_name && *parent_name == kDropFolderName;
}

std::string safe_file_name(std::string_view title) {
  std::u32string mapped = utf8_decode_lossy(title);
  for (char32_t& c : mapped) {
    if (is_forbidden_in_names(c)) {
      c = U'-';
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      c = U' ';
    }
  }
  std::u32string_view s = trim_unicode_space(mapped);
  while (!s.empty() && s.front() == U'.') s.remove_prefix(1);
  while (!s.empty() && s.back() == U'.') s.remove_suffix(1);
  s = trim_unicode_space(s);
  // Trimming once can leave "." or ".." (from ". .. ."), names that mean folders, not files;
  // a title of nothing but dots and spaces has no usable name.
  bool only_dots_and_spaces =
      std::all_of(s.begin(), s.end(), [](char32_t c) { return c == U'.' || is_unicode_space(c); });
  if (only_dots_and_spaces) return "Untitled";
  constexpr size_t kMaxChars = 120;
  return utf8_encode(s.substr(0, kMaxChars));
}

}  // namespace tessarine::store
