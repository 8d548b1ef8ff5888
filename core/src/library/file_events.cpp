/*
 * Brings the library in memory up to date with files changed on disk. ChangedPaths collects paths,
 * sorted and without duplicates, and hands them one at a time to a Pass, which drops those whose
 * stamp the library already holds, treats item files at once and puts boards off to the end.
 * `library.stamps`, keyed by the path relative to the root, is the shared record of what has been
 * read. Two further functions build path lists without events, from the stamps and the folders on
 * disk.
 */
#include "tessarine/library/file_events.hpp"

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>

#include "tessarine/base/utf8.hpp"
#include "tessarine/library/file_stamp.hpp"
#include "tessarine/library/open.hpp"
#include "tessarine/library/paths.hpp"

namespace tessarine {

namespace fs = std::filesystem;

namespace {

// The components of `path` below `root`, compared component by component on the paths as
// given (no links resolved); none when the path does not lie below the root.
std::optional<std::vector<std::string>> components_below(const fs::path& root, const fs::path& path) {
  // Whole components are compared, so "/library/x" does not count as below "/lib", though the text
  // begins alike.
  auto p = path.begin();
  for (const fs::path& r : root) {
    if (r.empty()) continue;  // the empty last component of a root written with a trailing "/"
    if (p == path.end() || *p != r) return std::nullopt;
    ++p;
  }
  std::vector<std::string> rest;
  for (; p != path.end(); ++p) {
    if (!p->empty()) rest.push_back(p->string());
  }
  return rest;
}

std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += '/';
    out += part;
  }
  return out;
}

// The prefix ends in "/", so that erasing board "ab" leaves the stamps under "boards/abc/" alone.
void erase_board_stamps(Library& library, const Id& board) {
  const std::string prefix = "boards/" + board.str() + "/";
  std::erase_if(library.stamps, [&](const auto& entry) {
    return std::string_view(entry.first).substr(0, prefix.size()) == prefix;
  });
}

// The state of one apply call. Paths go through `handle` first; the boards it noted are reread
// afterwards, each once, in the order they were first seen.
struct Pass {
  Library& library;
  std::vector<Id> boards_to_reread;
  std::unordered_set<Id, IdHash> board_seen;
  bool changed = false;

  void reread_later(const Id& board) {
    if (board_seen.insert(board).second) boards_to_reread.push_back(board);
  }

  void handle(const fs::path& path) {
    auto below = components_below(library.root, path);
    if (!below || below->empty()) return;
    std::vector<std::string> parts;
    for (const std::string& c : *below) {
      if (is_valid_utf8(c)) parts.push_back(c);
    }
    if (parts.size() < 2 || parts[0] != "boards") return;
    std::optional<Id> board = Id::parse(parts[1]);
    if (!board) return;
    if (parts.back().front() == '.') return;  // hidden, among them our own temporary files

    const std::string rel = join(*below);
    // No stamp means the file is gone; such a path must go on to the cases below, where removals
    // are handled.
    std::optional<Stamp> stamp = file_stamp(path);
    if (stamp) {
      auto known = library.stamps.find(rel);
      if (known != library.stamps.end() && known->second == *stamp) return;
    }

    if (parts.size() == 2 || (parts.size() == 3 && parts[2] == "board.json")) {
      reread_later(*board);
    } else if (parts.size() == 4 && parts[2] == "assets") {
      // Only the flag is set: no record or stamp is kept up here for an asset.
      changed = true;
    } else if (parts.size() == 4 && parts[2] == "items") {
      handle_item_file(path, rel, *board, parts[3], stamp);
    }
  }

  void handle_item_file(const fs::path& path, const std::string& rel, const Id& board,
                        const std::string& name, const std::optional<Stamp>& stamp) {
    std::optional<Id> id = Id::parse(fs::path(name).stem().string());
    if (!id) {
      // A name that is no id, such as "copy of x.json", is taken in as a conflict copy; five is
      // the length of ".json" alone.
      if (stamp && name.size() > 5 && name.ends_with(".json")) {
        adopt_conflict_copy(library, board, path);
        changed = true;
      }
      return;
    }
    if (!stamp) {
      // Gone. An item moved to another board may have been read there already; it stays.
      const Item* held = library.item(*id);
      // If the old folder's event comes first instead, the item is erased here and inserted again
      // when the new folder's file is read.
      if (held && held->board == board) {
        library.items.erase(*id);
        changed = true;
      }
      library.stamps.erase(rel);
      return;
    }
    Result<Item> read = read_item_file(path);
    // The stamp is not stored on failure, so the next event is not mistaken for known content.
    if (!read) return;  // tried again at the file's next event
    Item item = std::move(read).value();
    // The file's name and folder decide the id and board, whatever the JSON inside says.
    item.id = *id;
    item.board = board;
    // Stored even when the item turns out equal, which spares another read. The stamp was taken
    // before the read, so a write in between shows as a difference at the next event.
    library.stamps[rel] = *stamp;
    const Item* held = library.item(*id);
    if (held && *held == item) return;
    library.items.insert_or_assign(*id, Cow<Item>(std::move(item)));
    changed = true;
  }

  void reread_board(const Id& id) {
    const fs::path file = board_json_path(library.root, id);
    const std::string rel = board_rel_path(id);
    std::optional<Stamp> stamp = file_stamp(file);
    if (!stamp) {
      std::error_code ec;
      // The board is dropped only when its whole folder is gone; if board.json alone is missing,
      // or the check fails, it stays in memory.
      if (fs::exists(board_dir(library.root, id), ec) || ec) return;
      if (!library.board(id)) return;
      library.boards.erase(id);
      erase_if(library.items, [&](const auto& entry) { return entry.second->board == id; });
      erase_board_stamps(library, id);
      changed = true;
      return;
    }
    Result<Board> read = read_board_file(file);
    if (!read) return;
    Board board = std::move(read).value();
    board.id = id;
    const Board* held = library.board(id);
    // Noted now, because `held` may no longer be valid once the map has been changed.
    const bool was_held = held != nullptr;
    if (!held || !(*held == board)) {
      library.boards.insert_or_assign(id, Cow<Board>(std::move(board)));
      changed = true;
    }
    library.stamps[rel] = *stamp;
    if (!was_held) {
      // A board new to the library brings its items along; one already held gets them through the
      // events of their own files.
      load_board_items(library, id, {});
      changed = true;
    }
  }
};

}  // namespace

void sort_unique_paths(std::vector<fs::path>& paths) {
  // std::unique removes only neighbouring duplicates, so the sort has to come first.
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
}

void ChangedPaths::add(std::vector<fs::path> paths) {
  if (paths.empty()) return;
  // The paths already handled go before the sort, which would mix them with the waiting ones and
  // make `next_` meaningless. With five paths and `next_` at 3, two remain.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(next_));
  next_ = 0;
  pending_.insert(pending_.end(), std::make_move_iterator(paths.begin()),
                  std::make_move_iterator(paths.end()));
  sort_unique_paths(pending_);
}

// When `keep_going` says stop, the remaining paths wait in `pending_` for the next call. The
// boards noted so far are still reread now, as their list ends with this Pass.
bool ChangedPaths::apply(Library& library, const std::function<bool()>& keep_going) {
  Pass pass{library, {}, {}, false};
  while (next_ < pending_.size() && keep_going()) pass.handle(pending_[next_++]);
  for (const Id& board : pass.boards_to_reread) pass.reread_board(board);
  if (next_ == pending_.size()) {
    pending_.clear();
    next_ = 0;
  }
  return pass.changed;
}

bool ChangedPaths::apply_all(Library& library) {
  return apply(library, [] { return true; });
}

// The stamps lead to known files, including deleted ones; the walk of the folders finds new ones.
// A path may appear twice, which ChangedPaths::add evens out.
std::vector<fs::path> rescan_paths(const Library& library) {
  std::vector<fs::path> out;
  out.reserve(library.stamps.size() + library.boards.size() * 2);
  for (const auto& [rel, stamp] : library.stamps) out.push_back(library.root / rel);
  const fs::path boards = boards_dir(library.root);
  std::error_code ec;
  for (fs::directory_iterator it(boards, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    // is_directory follows links, so a linked folder needs the second test to be skipped.
    if (!it->is_directory(type_ec) || it->is_symlink(type_ec)) continue;
    const fs::path folder = it->path();
    out.push_back(folder);
    out.push_back(folder / "board.json");
    std::error_code items_ec;
    for (fs::directory_iterator item(folder / "items", items_ec), stop; !items_ec && item != stop;
         item.increment(items_ec)) {
      if (item->path().extension() == ".json") out.push_back(item->path());
    }
  }
  return out;
}

// Added and changed files come from `after`, removed ones from `before`: {a:1, b:1} against {a:2,
// c:1} gives a, c and b.
std::vector<fs::path> stamp_differences(const fs::path& root, const StampMap& before,
                                        const StampMap& after) {
  std::vector<fs::path> out;
  for (const auto& [rel, stamp] : after) {
    auto old = before.find(rel);
    if (old == before.end() || !(old->second == stamp)) out.push_back(root / rel);
  }
  for (const auto& [rel, stamp] : before) {
    if (!after.contains(rel)) out.push_back(root / rel);
  }
  return out;
}

}  // namespace tessarine
