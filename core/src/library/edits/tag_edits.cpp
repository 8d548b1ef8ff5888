// Renaming, recolouring and deleting a board's tag.

#include "tessarine/library/edits/tag_edits.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tessarine/base/clock.hpp"
#include "tessarine/base/parallel.hpp"
#include "tessarine/base/utf8.hpp"
#include "tessarine/library/format/record_json.hpp"
#include "tessarine/library/store/atomic_write.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine::edits {

namespace {

// Items written by one thread of a delete: fewer would spend more on threads than on writes.
constexpr size_t kItemsPerShare = 64;
// Writes are bound by the disk's flushes, which a few threads already keep busy.
constexpr size_t kMaxShares = 8;

template <class Change>
Status change_tag(Library& library, const Id& board_id, const Id& tag, Change change) {
  const Board* stored = library.board(board_id);
  if (!stored) return Error("board not found");
  Board board = *stored;
  for (Tag& t : board.tags) {
    if (t.id == tag) change(t);
  }
  board.updatedAt = now_ms();
  if (Status s = store::save_board(library, board); !s) return s;
  library.boards.insert_or_assign(board_id, Cow<Board>(std::move(board)));
  return {};
}

bool is_hex_color(std::string_view color) {
  return color.size() == 6 && std::all_of(color.begin(), color.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// One item without the tag, and what writing its file gave.
struct Stripped {
  Item item;
  std::optional<Result<std::optional<Stamp>>> written;
};

std::vector<Stripped> items_without(const Library& library, const Id& tag) {
  std::vector<Stripped> out;
  for (const auto& [id, item] : library.items) {
    if (std::find(item->tagIds.begin(), item->tagIds.end(), tag) == item->tagIds.end()) continue;
    Item copy = *item;
    std::erase(copy.tagIds, tag);
    out.push_back({std::move(copy), std::nullopt});
  }
  return out;
}

// Writes the items' files, each thread a contiguous run in order, stopping its run at its
// first failure, so that a single run behaves as a plain loop does.
void write_items(const Library& library, std::vector<Stripped>& items) {
  const size_t shares =
      std::clamp<size_t>(items.size() / kItemsPerShare, 1, std::min(kMaxShares, usable_cpus()));
  const size_t per_share = (items.size() + shares - 1) / shares;
  parallel_for(shares, [&](size_t share) {
    const size_t end = std::min(items.size(), (share + 1) * per_share);
    for (size_t i = share * per_share; i < end; ++i) {
      const Item& item = items[i].item;
      items[i].written = store::write_atomic_stamped(
          store::item_path(library.root, item.board, item.id), format::item_json(item));
      if (!*items[i].written) return;
    }
  });
}

Status strip_tag_from_items(Library& library, const Id& tag) {
  std::vector<Stripped> items = items_without(library, tag);
  if (items.empty()) return {};
  write_items(library, items);
  // Memory follows the disk: every written file replaces its record, also after a failure.
  Status first_failure;
  for (Stripped& s : items) {
    if (!s.written) continue;
    if (!*s.written) {
      if (first_failure) first_failure = std::move(*s.written).error();
      continue;
    }
    if (const std::optional<Stamp>& stamp = **s.written) {
      library.stamps[store::relative_path(
          library.root, store::item_path(library.root, s.item.board, s.item.id))] = *stamp;
    }
    Id id = s.item.id;
    library.items.insert_or_assign(id, Cow<Item>(std::move(s.item)));
  }
  return first_failure;
}

}  // namespace

Status rename_tag(Library& library, const Id& board, const Id& tag, std::string_view text) {
  const std::string_view name = trim_unicode_space(text);
  if (name.empty()) return {};
  return change_tag(library, board, tag, [&](Tag& t) { t.title = std::string(name); });
}

Status set_tag_color(Library& library, const Id& board, const Id& tag, std::string_view color) {
  if (!is_hex_color(color)) return Error("not a tag colour: " + std::string(color));
  return change_tag(library, board, tag, [&](Tag& t) { t.color = std::string(color); });
}

Status delete_tag(Library& library, const Id& board_id, const Id& tag) {
  const Board* stored = library.board(board_id);
  if (!stored) return Error("board not found");
  Board board = *stored;
  std::erase_if(board.tags, [&](const Tag& t) { return t.id == tag; });
  board.updatedAt = now_ms();
  if (Status s = store::save_board(library, board); !s) return s;
  library.boards.insert_or_assign(board_id, Cow<Board>(std::move(board)));
  return strip_tag_from_items(library, tag);
}

}  // namespace tessarine::edits
