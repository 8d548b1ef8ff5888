/*
 * Exports one board or a whole library as a folder package. The package is built in a partial
 * folder beside the destination, flushed, and then renamed into place, so the final name does not
 * appear on a half-written export. Both exports write boards through the same function, which
 * leaves out deleted items and copies asset files next to the JSON records. An export that fails
 * midway leaves its partial folder, which the next one to the same destination tries to clear.
 */
#include "tessarine/export/archive_export.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

#include "tessarine/base/clock.hpp"
#include "tessarine/base/format.hpp"
#include "tessarine/export/archive_files.hpp"
#include "tessarine/library/format/record_json.hpp"
#include "tessarine/library/query/query.hpp"
#include "tessarine/library/store/asset_files.hpp"

namespace tessarine::exporting {

namespace fs = std::filesystem;

namespace {

Status make_dirs(const fs::path& p) {
  std::error_code ec;
  fs::create_directories(p, ec);
  if (ec) return Error::from_errno(ec.value());
  return {};
}

bool anything_at(const fs::path& p) {
  struct stat st {};
  // lstat does not follow links, so even a dangling symbolic link counts as taken.
  return ::lstat(p.c_str(), &st) == 0;
}

fs::path partial_of(const fs::path& destination, std::string_view ext) {
  fs::path p = destination;
  // "plan.moodboard" gives "plan.moodboard-partial" in the same parent folder, which lets the last
  // step be a plain rename.
  p.replace_extension(std::string(ext) + "-partial");
  return p;
}

// Moves the finished archive into place without ever replacing what is there.
Status move_into_place(const fs::path& from, const fs::path& to) {
  // The flag makes the check and the move one step, so nothing can take the name in between.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  int err = errno;
  // These two errors can mean that the flag or the call is unsupported; other errors, such as a
  // taken name, are final.
  if (err != EINVAL && err != ENOSYS) return Error::from_errno(err);
  // A file system without the flag: a folder renamed onto a file or a non-empty folder fails,
  // so after the check only an empty folder that appeared meanwhile could be replaced.
  if (anything_at(to)) return Error::from_errno(EEXIST);
  if (::rename(from.c_str(), to.c_str()) != 0) return Error::from_errno(errno);
  return {};
}

// Fails with "{} already exists" when the destination is taken; clears a stale partial folder.
Result<fs::path> prepare(const fs::path& destination, std::string_view ext) {
  if (anything_at(destination)) return Error(strfmt("{} already exists", destination));
  fs::path partial = partial_of(destination, ext);
  std::error_code ec;
  fs::remove_all(partial, ec);
  return partial;
}

}  // namespace

fs::path ensure_extension(const fs::path& path, std::string_view ext) {
  std::string name = path.filename().string();
  size_t dot = name.rfind('.');
  // A leading dot does not start an extension, so ".plan" becomes ".plan.moodboard", while
  // "plan.png" becomes "plan.moodboard". The comparison is case-sensitive.
  bool has_ext = dot != std::string::npos && dot != 0;
  if (has_ext && std::string_view(name).substr(dot + 1) == ext) return path;
  std::string stem = has_ext ? name.substr(0, dot) : name;
  return path.parent_path() / (stem + "." + std::string(ext));
}

Status export_board_folder(const Library& library, const Id& board_id, const fs::path& folder) {
  const Board* board = library.board(board_id);
  if (!board) return Error("board not found");
  if (auto s = make_dirs(folder / "items"); !s) return s;
  if (auto s = make_dirs(folder / "assets"); !s) return s;

  Board copy = *board;
  // The mark is cleared on a copy, so the exported board is not deleted while the library's own
  // stays unchanged.
  copy.deletedAt.reset();
  if (auto s = write_new_file(folder / "board.json", format::board_json(copy)); !s) return s;

  for (const auto& [id, cow] : library.items) {
    const Item& item = *cow;
    if (item.board != board_id || item.deletedAt) continue;
    if (auto s =
            write_new_file(folder / "items" / (item.id.str() + ".json"), format::item_json(item));
        !s)
      return s;
    auto source = store::asset_path(library, item);
    // An item without an asset path, or whose file is missing, keeps its JSON record and does not
    // stop the export.
    if (!source) continue;
    std::error_code ec;
    if (!fs::exists(*source, ec)) continue;
    // Items can name the same asset file, so a second copy overwrites the first instead of
    // failing.
    fs::copy_file(*source, folder / "assets" / item.asset->file.str(),
                  fs::copy_options::overwrite_existing, ec);
    if (ec) return Error::from_errno(ec.value()).context(strfmt("copying {}", *source));
  }
  return {};
}

Result<fs::path> export_board_package(const Library& library, const Id& board,
                                      const fs::path& chosen) {
  fs::path destination = ensure_extension(chosen, "moodboard");
  auto partial = prepare(destination, "moodboard");
  if (!partial) return std::move(partial).error();
  if (auto s = export_board_folder(library, board, *partial); !s) return std::move(s).error();
  // Flushing has to come before the rename; otherwise a crash could leave the final name on
  // contents that had not reached the disk.
  if (auto s = flush_tree(*partial); !s) return std::move(s).error();
  if (auto s = move_into_place(*partial, destination); !s) return std::move(s).error();
  return destination;
}

Result<LibraryExport> export_library_package(const Library& library, const fs::path& chosen) {
  LibraryExport out;
  out.destination = ensure_extension(chosen, "tessarinelib");
  auto partial = prepare(out.destination, "tessarinelib");
  if (!partial) return std::move(partial).error();
  if (auto s = make_dirs(*partial / "boards"); !s) return std::move(s).error();

  LibraryManifest manifest;
  manifest.schemaVersion = 2;
  // The package gets its own id and creation time rather than those of the source library.
  manifest.id = Id::random();
  manifest.createdAt = now_ms();
  if (auto s = write_new_file(*partial / "library.json", format::manifest_json(manifest)); !s)
    return std::move(s).error();

  for (const Board* board : query::sorted_boards(library)) {
    // Each board has a folder named by its id, so boards with equal titles do not collide.
    auto s = export_board_folder(library, board->id, *partial / "boards" / board->id.str());
    if (!s) return std::move(s).error();
    // Counted after the board's folder is written; a failure returns the error and no count.
    out.boards += 1;
  }
  if (auto s = flush_tree(*partial); !s) return std::move(s).error();
  if (auto s = move_into_place(*partial, out.destination); !s) return std::move(s).error();
  return out;
}

}  // namespace tessarine::exporting
