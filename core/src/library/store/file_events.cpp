/*
 * Turns reports of changed paths into updates of the in-memory library. ChangedPaths keeps a
 * sorted queue without duplicates; apply hands each path to a Pass, which compares the file's
 * stamp with library.stamps and skips what is already known. Item files are handled at once, while
 * boards are collected and reread once each at the end of the pass. What the file's place in the
 * folders says about id and board overrides what its content says. rescan_paths and
 * stamp_differences produce path lists in the same form for when single events are not at hand.
 */
#include "tessarine/library/store/file_events.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>

#include "tessarine/base/utf8.hpp"
#include "tessarine/library/store/file_stamp.hpp"
#include "tessarine/library/store/open.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine::store {

namespace fs = std::filesystem;

namespace {

// The root as text without a trailing separator ("/" stays "/").
std::string root_text(const fs::path& root) {
  std::string r = root.native();
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  return r;
}

// The components of `path` below `root`, compared component by component on the texts as
// given (no links resolved); none when the path does not lie below the root.
std::optional<std::vector<std::string_view>> components_below(std::string_view root,
                                                              std::string_view path) {
  // substr clamps, so a path shorter than the root just compares unequal.
  if (path.substr(0, root.size()) != root) return std::nullopt;
  std::string_view rest = path.substr(root.size());
  // Guards against a root that is only a text prefix: with root "/lib", the path "/library/x"
  // leaves "rary/x" and is refused. Root "/" is exempt because its separator is already consumed.
  if (root != "/" && !rest.empty() && rest.front() != '/') return std::nullopt;
  std::vector<std::string_view> parts;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    // Empty parts from doubled separators are dropped, so callers may look at a part's first
    // character without a check.
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return parts;
}

std::string join(const std::vector<std::string_view>& parts) {
  std::string out;
  for (std::string_view part : parts) {
    if (!out.empty()) out += '/';
    out += part;
  }
  return out;
}

// The file's stamp; none when its metadata cannot be read.
std::optional<Stamp> stamp_of(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return stamp_from_stat(st);
}

// Component-wise order on path texts: the separator sorts before every other character. The
// paths of one library share a long beginning, so the first difference is found a word at a
// time.
bool path_text_less(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  // Stops at the first differing word or when fewer than eight bytes are left; the byte loop after
  // it finds the exact position. The words are only tested for equality, so byte order does not
  // matter.
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) break;
  }
  while (i < n && a[i] == b[i]) ++i;
  if (i == n) return a.size() < b.size();
  // In plain byte order '.' (46) sorts before '/' (47), which would put "a.b" between "a" and
  // "a/b". Here '/' maps to 0 and other characters to their value plus one, so "a/b" comes first
  // and a folder's content follows it directly.
  auto key = [](char c) { return c == '/' ? 0u : static_cast<unsigned char>(c) + 1u; };
  return key(a[i]) < key(b[i]);
}

void erase_board_stamps(Library& library, const Id& board) {
  // The closing separator keeps the match to whole folder names.
  const std::string prefix = "boards/" + board.str() + "/";
  erase_if(library.stamps, [&](const auto& entry) {
    return std::string_view(entry.first).substr(0, prefix.size()) == prefix;
  });
}

// The state of one apply call. `changed` tells the caller whether the library or an asset was
// touched.
struct Pass {
  Library& library;
  std::string root;
  std::vector<Id> boards_to_reread;
  std::unordered_set<Id, IdHash> board_seen;
  bool changed = false;

  void reread_later(const Id& board) {
    // Several events can name one board, such as its folder and its board.json; the set lets it
    // into the list once.
    if (board_seen.insert(board).second) boards_to_reread.push_back(board);
  }

  void handle(const std::string& path) {
    auto below = components_below(root, path);
    if (!below || below->empty()) return;
    std::vector<std::string_view> parts;
    for (std::string_view c : *below) {
      if (is_valid_utf8(c)) parts.push_back(c);
    }
    if (parts.size() < 2 || parts[0] != "boards") return;
    std::optional<Id> board = Id::parse(parts[1]);
    if (!board) return;
    if (parts.back().front() == '.') return;  // hidden, among them our own temporary files

    const std::string rel = join(*below);
    std::optional<Stamp> stamp = stamp_of(path);
    if (stamp) {
      auto known = library.stamps.find(rel);
      // An equal stamp means this state was already taken in, for example after the library's own
      // write. A missing file has no stamp and goes on, so that its removal is handled.
      if (known != library.stamps.end() && known->second == *stamp) return;
    }

    // The folder itself counts as well, since removing or adding a whole board may be reported by
    // that path alone.
    if (parts.size() == 2 || (parts.size() == 3 && parts[2] == "board.json")) {
      reread_later(*board);
    } else if (parts.size() == 4 && parts[2] == "assets") {
      changed = true;
    } else if (parts.size() == 4 && parts[2] == "items") {
      handle_item_file(path, rel, *board, parts[3], stamp);
    }
  }

  void handle_item_file(const std::string& path, const std::string& rel, const Id& board,
                        std::string_view name, const std::optional<Stamp>& stamp) {
    // The stem: the name without its last extension.
    const size_t dot = name.rfind('.');
    // "<id>.json" yields the id. A .json name whose stem does not parse is taken for a conflict
    // copy and adopted under a new id.
    std::optional<Id> id =
        Id::parse(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
    if (!id) {
      if (stamp && name.size() > 5 && name.ends_with(".json")) {
        adopt_conflict_copy(library, board, path);
        changed = true;
      }
      return;
    }
    if (!stamp) {
      // Gone. An item moved to another board may have been read there already; it stays.
      const Item* held = library.item(*id);
      if (held && held->board == board) {
        library.items.erase(*id);
        changed = true;
      }
      library.stamps.erase(rel);
      return;
    }
    Result<Item> read = read_item_file(path);
    if (!read) return;  // tried again at the file's next event
    Item item = std::move(read).value();
    // The path decides identity: a file copied or moved into another board's folder belongs to
    // that board, whatever its content says.
    item.id = *id;
    item.board = board;
    // Recorded only after a successful read; otherwise the check in handle would skip the file at
    // its next event. It is recorded even when the item turns out equal, which spares the next
    // read.
    library.stamps[rel] = *stamp;
    const Item* held = library.item(*id);
    if (held && *held == item) return;
    library.items.insert_or_assign(*id, Cow<Item>(std::move(item)));
    changed = true;
  }

  void reread_board(const Id& id) {
    const fs::path file = board_json_path(library.root, id);
    const std::string rel = board_rel_path(id);
    // Taken before the content is read: if the file changes in between, the stored stamp is the
    // older one and a later event still leads to a reread.
    std::optional<Stamp> stamp = file_stamp(file);
    if (!stamp) {
      std::error_code ec;
      // A board is dropped only when its folder is certainly gone. A missing board.json in an
      // existing folder, or an error while looking, leaves it in place.
      if (fs::exists(board_dir(library.root, id), ec) || ec) return;
      if (!library.board(id)) return;
      library.boards.erase(id);
      // Items and stamps go with the board; a stamp left behind could make a returning file look
      // already known.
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
    const bool was_held = held != nullptr;
    if (!held || !(*held == board)) {
      library.boards.insert_or_assign(id, Cow<Board>(std::move(board)));
      changed = true;
    }
    library.stamps[rel] = *stamp;
    // A board new to the library needs its items loaded here. For one already held, item files are
    // followed by their own events.
    if (!was_held) {
      load_board_items(library, id, {});
      changed = true;
    }
  }
};

}  // namespace

void sort_unique_paths(std::vector<fs::path>& paths) {
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
}

// Sorts by path_text_less, the order inplace_merge in add relies on; both must use the same
// comparison.
void sort_unique_paths(std::vector<std::string>& paths) {
  std::sort(paths.begin(), paths.end(), path_text_less);
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
}

void ChangedPaths::add(std::vector<std::string> paths) {
  if (paths.empty()) return;
  // Paths already applied are dropped first, so one of them reported again is queued anew instead
  // of merging with its finished entry.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(next_));
  next_ = 0;
  sort_unique_paths(paths);
  if (pending_.empty()) {
    pending_ = std::move(paths);
    return;
  }
  // Both sorted: merged rather than sorted again.
  const auto middle = static_cast<std::ptrdiff_t>(pending_.size());
  pending_.insert(pending_.end(), std::make_move_iterator(paths.begin()),
                  std::make_move_iterator(paths.end()));
  std::inplace_merge(pending_.begin(), pending_.begin() + middle, pending_.end(), path_text_less);
  pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());
}

// keep_going is asked before each path, and a stop leaves the rest queued for the next call.
// Boards collected so far are reread even then, because the paths that named them have already
// been consumed.
bool ChangedPaths::apply(Library& library, const std::function<bool()>& keep_going) {
  Pass pass{library, root_text(library.root), {}, {}, false};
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

// Known stamps bring in files that may have vanished since, and the folder listing brings in new
// ones. A file in both appears twice; ChangedPaths::add removes such duplicates.
std::vector<std::string> rescan_paths(const Library& library) {
  const std::string root = root_text(library.root);
  auto under_root = [&](std::string_view rel) {
    std::string out = root;
    if (out.back() != '/') out += '/';
    out += rel;
    return out;
  };
  std::vector<std::string> out;
  out.reserve(library.stamps.size() + library.boards.size() * 2);
  for (const auto& [rel, stamp] : library.stamps) out.push_back(under_root(rel));
  std::error_code ec;
  for (fs::directory_iterator it(boards_dir(library.root), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code type_ec;
    // Linked folders are passed over, so the listing does not follow a link out of the library.
    if (!it->is_directory(type_ec) || it->is_symlink(type_ec)) continue;
    const std::string folder = "boards/" + it->path().filename().string();
    out.push_back(under_root(folder));
    out.push_back(under_root(folder + "/board.json"));
    std::error_code items_ec;
    for (fs::directory_iterator item(it->path() / "items", items_ec), stop;
         !items_ec && item != stop; item.increment(items_ec)) {
      const std::string name = item->path().filename().string();
      if (name.ends_with(".json")) out.push_back(under_root(folder + "/items/" + name));
    }
  }
  return out;
}

// The maps' keys are relative to the root, so it is put in front of each one.
std::vector<std::string> stamp_differences(const fs::path& root, const StampMap& before,
                                           const StampMap& after) {
  std::string base = root_text(root);
  if (base.back() != '/') base += '/';
  std::vector<std::string> out;
  for_each_difference(before, after, [&](const std::string& rel) { out.push_back(base + rel); });
  return out;
}

}  // namespace tessarine::store
