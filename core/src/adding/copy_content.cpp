/*
 * Gathers the items behind a list of ids into one clipboard content: asset files become a path
 * list, notes and bookmarks become joined text, and a lone image can also go out as picture bytes.
 * `copy_content` first collects paths and texts, then adds the entries in the order paths,
 * picture, text. Unknown ids and missing asset files are left out without an error, so there may
 * be no entries at all.
 */
#include "tessarine/adding/copy_content.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "tessarine/base/utf8.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "tessarine/library/store/file_names.hpp"

namespace tessarine::adding {

namespace fs = std::filesystem;

namespace {

// The extension alone decides, in any ASCII case. For other extensions no picture entry is made,
// but the path is still copied.
std::optional<clipboard::ClipboardImageFormat> picture_format(const fs::path& path) {
  std::string ext = store::path_extension_text(path);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (ext == "png") return clipboard::ClipboardImageFormat::Png;
  if (ext == "jpg" || ext == "jpeg") return clipboard::ClipboardImageFormat::Jpeg;
  if (ext == "gif") return clipboard::ClipboardImageFormat::Gif;
  if (ext == "webp") return clipboard::ClipboardImageFormat::WebP;
  if (ext == "bmp") return clipboard::ClipboardImageFormat::Bmp;
  if (ext == "tif" || ext == "tiff") return clipboard::ClipboardImageFormat::Tiff;
  return std::nullopt;
}

// The whole file when it is a readable file below the size limit.
std::optional<std::vector<uint8_t>> read_small_file(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // A file of exactly `kCopyPictureMaxBytes` still passes.
  if (static_cast<uint64_t>(st.st_size) > kCopyPictureMaxBytes) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  for (;;) {
    ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    bytes.insert(bytes.end(), buf, buf + got);
    // The file may have grown since it was measured.
    if (bytes.size() > kCopyPictureMaxBytes) return std::nullopt;
  }
  return bytes;
}

// A title of nothing but white space counts as none. The title " Plan " with the text "a" gives
// "Plan\n\na".
std::string note_text(const Item& item) {
  std::string title(trim_unicode_space(std::string_view(item.title)));
  if (title.empty()) return item.text;
  return title + "\n\n" + item.text;
}

bool file_exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

}  // namespace

CopiedItems copy_content(const Library& library, const std::vector<Id>& ids) {
  CopiedItems out;
  std::vector<fs::path> paths;
  std::vector<std::string> texts;
  const Item* first = nullptr;
  for (const Id& id : ids) {
    const Item* item = library.item(id);
    if (!item) continue;
    // Counts an item even if its file turns out to be missing, so the count can exceed paths and
    // texts together.
    ++out.items;
    if (!first) first = item;
    switch (item->kind) {
      case ItemKind::Note:
        texts.push_back(note_text(*item));
        break;
      case ItemKind::Bookmark:
        texts.push_back(item->url);
        break;
      case ItemKind::Image:
      case ItemKind::Document:
        if (auto path = store::asset_path(library, *item); path && file_exists(*path)) {
          paths.push_back(std::move(*path));
        }
        break;
    }
  }

  auto& entries = out.content.entries;
  // Copied, not moved: `paths` is still read below.
  if (!paths.empty()) entries.emplace_back(clipboard::ClipboardPaths{paths});
  // `first` is not null once there is a path, so the size test has to stand before it.
  if (paths.size() == 1 && texts.empty() && first->kind == ItemKind::Image) {
    if (auto format = picture_format(paths.front())) {
      if (auto bytes = read_small_file(paths.front())) {
        entries.emplace_back(clipboard::clipboard_image(*format, std::move(*bytes)));
      }
    }
  }
  if (!texts.empty()) {
    std::string joined;
    for (size_t i = 0; i < texts.size(); ++i) {
      if (i) joined += "\n\n";
      joined += texts[i];
    }
    entries.emplace_back(clipboard::ClipboardText{std::move(joined), std::nullopt});
  }
  return out;
}

}  // namespace tessarine::adding
