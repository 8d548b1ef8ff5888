// Edits of boards and their tags, and purging a board for good.

#include <sys/stat.h>

#include <cmath>

#include "tessarine/base/clock.hpp"
#include "tessarine/base/format.hpp"
#include "tessarine/base/utf8.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine::edits {

namespace fs = std::filesystem;

namespace {

// Only A to Z are folded, so tag titles that differ in the case of an accented letter stay
// distinct.
bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

Result<Id> create_board(Library& library, std::string title) {
  return add_board(library, Board::create(std::move(title)));
}

// The folders are made before the board is saved, and the board enters the library only after the
// save succeeds. Folders that already exist are no error.
Result<Id> add_board(Library& library, Board board) {
  for (const fs::path& dir :
       {store::items_dir(library.root, board.id), store::assets_dir(library.root, board.id)}) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return Error::from_errno(ec.value());
  }
  if (Status s = store::save_board(library, board); !s) return std::move(s).error();
  Id id = board.id;
  library.boards.insert_or_assign(id, Cow<Board>(std::move(board)));
  return id;
}

// Gives the id of the board's tag with this title, ignoring surrounding space and ASCII case, and
// creates the tag only when there is none. Repeated calls with "Work" and " work " therefore
// return the same id.
Result<Id> ensure_tag(Library& library, const Id& board_id, std::string_view title) {
  const std::string_view trimmed = trim_unicode_space(title);
  const Board* board = library.board(board_id);
  if (board) {
    for (const Tag& tag : board->tags) {
      if (ascii_iequals(tag.title, trimmed)) return tag.id;
    }
  }
  const Id tag_id = Id::random();
  if (!board) return Error("board not found");

  Board changed = *board;
  // Starting at 0 gives the first tag order 1. Existing orders 1 and 4 give 5, and NaN orders are
  // passed over.
  double largest = 0.0;
  for (const Tag& tag : changed.tags) {
    if (!std::isnan(tag.order) && tag.order > largest) largest = tag.order;
  }
  // The color index is the number of tags before this one, wrapping around the palette.
  changed.tags.push_back(Tag{tag_id, std::string(trimmed),
                             std::string(TAG_COLORS[changed.tags.size() % TAG_COLORS.size()]),
                             largest + 1.0});
  changed.updatedAt = now_ms();
  if (Status s = store::save_board(library, changed); !s) return std::move(s).error();
  library.boards.insert_or_assign(board_id, Cow<Board>(std::move(changed)));
  return tag_id;
}

// The folder goes first: if removing it fails, the error returns before any record is dropped, and
// the board stays in the library.
Status purge_board(Library& library, const Id& board_id) {
  const fs::path dir = store::board_dir(library.root, board_id);
  struct stat st {};
  // A folder already gone (deleted by hand) still lets the records go.
  if (::stat(dir.c_str(), &st) == 0) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (ec) return Error::from_errno(ec.value()).context(strfmt("removing {}", dir));
  }
  library.boards.erase(board_id);
  erase_if(library.items, [&](const auto& entry) { return entry.second->board == board_id; });
  const std::string prefix = store::relative_path(library.root, dir);
  // Drops the stamps of the folder and everything below it. The slash check keeps a sibling whose
  // name merely begins with the same characters, so a prefix ending in "ab" does not match
  // "abc/x".
  erase_if(library.stamps, [&](const auto& entry) {
    const std::string& key = entry.first;
    return key == prefix ||
           (key.size() > prefix.size() && key.starts_with(prefix) && key[prefix.size()] == '/');
  });
  return {};
}

}  // namespace tessarine::edits
