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

// The other version as an item of its own: a new id on `board`, the title marked, its own
// copy of the asset. False when the asset could not be copied (a full disk or the like).
bool prepare_copy(const fs::path& root, const Id& board, Item& item, fs::path& copied) {
  item.id = Id::random();
  item.board = board;
  if (item.title.find("(conflict)") == std::string::npos) {
    item.title = display_title(item) + " (conflict)";
  }
  if (!item.asset) return true;
  switch (copy_asset(root, board, item, copied)) {
    case AssetCopy::Copied:
      return true;
    case AssetCopy::SourceMissing:
      // Keeping the name would share a file with the item the copy was made from, whose
      // purge removes it.
      item.asset.reset();
      return true;
    case AssetCopy::Failed:
      return false;
  }
  return false;
}

Status save_copy(Library& library, Item item, const fs::path& copied) {
  if (Status saved = save_item(library, item); !saved) {
    if (!copied.empty()) ::unlink(copied.c_str());
    return saved;
  }
  const Id id = item.id;
  library.items.insert_or_assign(id, Cow<Item>(std::move(item)));
  return {};
}

}  // namespace

void adopt_conflict_copy(Library& library, const Id& board, const fs::path& path) {
  auto read = read_item_file(path);
  if (!read) return;
  Item item = std::move(*read);
  const Id former = item.id;
  fs::path copied;
  // A copy whose asset cannot be copied is adopted at a later open.
  if (!prepare_copy(library.root, board, item, copied)) return;
  log::info(kLog, "adopting conflict copy {} of {} as {}", path, former.str(), item.id.str());
  if (!save_copy(library, std::move(item), copied)) return;
  ::unlink(path.c_str());
}

Result<Id> keep_conflict_copy(Library& library, Item other) {
  const Id former = other.id;
  fs::path copied;
  if (!prepare_copy(library.root, other.board, other, copied))
    return Error("cannot copy the picture or file").context("keeping the other version");
  const Id id = other.id;
  if (Status saved = save_copy(library, std::move(other), copied); !saved)
    return std::move(saved).error().context("keeping the other version");
  log::info(kLog, "kept the other version of {} as {}", former.str(), id.str());
  return id;
}

}  // namespace tessarine::store
