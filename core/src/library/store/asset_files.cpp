/*
 * Stores images and PDFs as files in a board's assets directory and describes each in an Asset.
 * Adding creates the directory, detects the type from the first bytes and the extension, picks a
 * fresh name, writes the file, and only then builds the Asset, so a failed write yields an error
 * and no Asset. Content comes either from a path or from bytes in memory, and both routes share
 * detection, naming and the final description. Nothing here changes the Library: the caller
 * records the returned Asset.
 */
#include "tessarine/library/store/asset_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tessarine/base/format.hpp"
#include "tessarine/library/store/atomic_write.hpp"
#include "tessarine/library/store/file_copy.hpp"
#include "tessarine/library/store/file_names.hpp"
#include "tessarine/library/store/image_size.hpp"
#include "tessarine/library/store/paths.hpp"
#include "tessarine/library/store/sniff.hpp"

namespace tessarine::store {

namespace fs = std::filesystem;

namespace {

// Detection needs no more than this much of the content.
constexpr size_t kHeadSize = 512;

std::optional<AssetKind> detect(std::span<const uint8_t> head, std::string_view extension) {
  if (auto kind = sniff_image_type(head, extension)) return kind;
  return sniff_pdf(head, extension);
}

// The random part lets one item receive a second file without reusing the first one's name, as the
// item id alone would. The extension comes from the detected kind, not from the source's name.
std::string new_asset_name(const Id& item, const AssetKind& kind) {
  return strfmt("{}-{}.{}", item.str(), Id::random().str().substr(0, 6), kind.extension);
}

Asset make_asset(std::string file, const AssetKind& kind, std::optional<ImageSize> size,
                 uint64_t bytes) {
  Asset asset;
  asset.file = std::move(file);
  asset.mime = std::string(kind.mime);
  // Without a known size, width and height stay as Asset's defaults; that is no reason to refuse
  // the file.
  if (size) {
    asset.width = size->width;
    asset.height = size->height;
  }
  asset.bytes = bytes;
  return asset;
}

Result<Asset> add_from_path(const fs::path& dir, const Id& item, const fs::path& source) {
  int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error::from_errno(errno).context(strfmt("opening {}", source));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  uint8_t head[kHeadSize];
  ssize_t got;
  // Reading at an explicit offset leaves the descriptor's own position at the start for the copy
  // that follows. A file shorter than the buffer gives a smaller count, and only that many bytes
  // are passed to detection.
  do {
    got = ::pread(fd, head, sizeof head, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return Error::from_errno(errno);

  auto kind =
      detect(std::span<const uint8_t>(head, static_cast<size_t>(got)), path_extension_text(source));
  if (!kind) return Error("not a supported image or PDF");

  // The copy reads the file already open, so what is stored is what was detected.
  std::string name = new_asset_name(item, *kind);
  fs::path dest = dir / name;
  auto written = copy_fd_via_temp(fd, source, dest);
  if (!written) return std::move(written).error();
  return make_asset(std::move(name), *kind, image_size_of_file(dest), *written);
}

Result<Asset> add_from_bytes(const fs::path& dir, const Id& item, const AssetBytes& source) {
  std::span<const uint8_t> content(source.bytes);
  // The bound matters because taking more than a span holds is undefined: 100 bytes of content
  // give a head of 100, and 2000 give 512.
  auto kind = detect(content.first(std::min(content.size(), kHeadSize)), source.extension);
  if (!kind) return Error("not a supported image or PDF");
  std::string name = new_asset_name(item, *kind);
  std::string_view text(reinterpret_cast<const char*>(content.data()), content.size());
  if (Status s = write_atomic(dir / name, text); !s) return std::move(s).error();
  return make_asset(std::move(name), *kind, image_size_of_bytes(content), content.size());
}

}  // namespace

fs::path assets_dir(const fs::path& root, const Id& board) {
  return board_dir(root, board) / "assets";
}

std::optional<fs::path> asset_path(const Library& library, const Item& item) {
  if (!item.asset) return std::nullopt;
  const std::string file = item.asset->file.str();
  if (!is_plain_file_name(file)) return std::nullopt;
  return assets_dir(library.root, item.board) / file;
}

Result<Asset> add_asset_file(const fs::path& root, const Id& board, const Id& item,
                             const AssetSource& source) {
  const fs::path dir = assets_dir(root, board);
  std::error_code ec;
  fs::create_directories(dir, ec);
  // A directory that already exists is not an error, so this fails only when it cannot be made.
  if (ec) return Error::from_errno(ec.value());
  if (const auto* path = std::get_if<fs::path>(&source)) return add_from_path(dir, item, *path);
  return add_from_bytes(dir, item, std::get<AssetBytes>(source));
}

Status move_asset_file(const fs::path& root, const std::string& file, const Id& from_board,
                       const Id& to_board) {
  // Nothing to move counts as success, and so does a name that is not a plain file name, which is
  // never joined to a directory.
  if (from_board == to_board || !is_plain_file_name(file)) return {};
  const fs::path to_dir = assets_dir(root, to_board);
  std::error_code ec;
  fs::create_directories(to_dir, ec);
  if (ec) return Error::from_errno(ec.value());
  const fs::path from = assets_dir(root, from_board) / file;
  const fs::path to = to_dir / file;
  if (::rename(from.c_str(), to.c_str()) == 0) return {};
  // Rename cannot cross file systems, so a copy is the fallback. The source is removed only once
  // the copy has succeeded; if that fails too, the file stays with the old board and the status is
  // still success.
  if (copy_via_temp(from, to)) ::unlink(from.c_str());
  return {};
}

}  // namespace tessarine::store
