#include <unistd.h>

#include <cerrno>

#include "tessarine/base/log.hpp"
#include "tessarine/library/model/titles.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "tessarine/library/store/file_copy.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/open.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine::store {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLog = "tessarine_core::library";

enum class AssetCopy { Copied, SourceMissing, Failed };

// Copies the adopted item's asset file to a name of its own; the item the conflict copy was
// made from keeps the original file.
AssetCopy copy_asset(const fs::path& root, const Id& board, Item& item, fs::path& copied) {
  const std::string file = item.asset->file.str();
  // A name that is not one plain component never reaches a path: it counts as missing.
  if (!is_plain_file_name(file)) return AssetCopy::SourceMissing;
  size_t dot = file.rfind('.');
  std::string ext = dot == std::string::npos || dot == 0 ? "bin" : file.substr(dot + 1);
  std::string name = item.id.str() + "." + ext;
  const fs::path assets = assets_dir(root, board);
  Status copy = copy_via_temp(assets / file, assets / name);
  if (!copy)
    return copy.error().sys_errno() == ENOENT ? AssetCopy::SourceMissing : AssetCopy::Failed;
  item.asset->file = name;
  copied = assets / name;
  return AssetCopy::Copied;
}

}  // namespace

void adopt_conflict_copy(Library& library, const Id& board, const fs::path& path) {
  auto read = read_item_file(path);
  if (!read) return;
  Item item = std::move(*read);
  const Id former = item.id;
  item.id = Id::random();
  item.board = board;
  if (item.title.find("(conflict)") == std::string::npos) {
    item.title = display_title(item) + " (conflict)";
  }

  fs::path copied;
  if (item.asset) {
    switch (copy_asset(library.root, board, item, copied)) {
      case AssetCopy::Copied:
        break;
      case AssetCopy::SourceMissing:
        // Keeping the name would share a file with the item the copy was made from, whose
        // purge removes it.
        item.asset.reset();
        break;
      case AssetCopy::Failed:
        return;  // a full disk or the like: the copy is adopted at a later open
    }
  }

  log::info(kLog, "adopting conflict copy {} of {} as {}", path, former.str(), item.id.str());
  if (!save_item(library, item).ok()) {
    if (!copied.empty()) ::unlink(copied.c_str());
    return;
  }
  ::unlink(path.c_str());
  const Id id = item.id;
  library.items.insert_or_assign(id, Cow<Item>(std::move(item)));
}

}  // namespace tessarine::store
