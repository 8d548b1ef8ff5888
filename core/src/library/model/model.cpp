/*
 * Names the item kinds, makes new boards and items, compares model records field by field, and
 * puts tags in order. The comparisons nest: an item's takes in its asset and canvas, and a board's
 * takes in its tags and layout.
 */
#include "tessarine/library/model/model.hpp"

#include <algorithm>
#include <bit>

#include "tessarine/base/clock.hpp"

namespace tessarine {

const char* item_kind_name(ItemKind kind) {
  switch (kind) {
    case ItemKind::Image:
      return "image";
    case ItemKind::Note:
      return "note";
    case ItemKind::Bookmark:
      return "bookmark";
    case ItemKind::Document:
      return "document";
  }
  // A value outside the four kinds is named as a note, whereas item_kind_from_name returns nothing
  // for a name it does not know.
  return "note";
}

std::optional<ItemKind> item_kind_from_name(std::string_view name) {
  if (name == "image") return ItemKind::Image;
  if (name == "note") return ItemKind::Note;
  if (name == "bookmark") return ItemKind::Bookmark;
  if (name == "document") return ItemKind::Document;
  return std::nullopt;
}

Board Board::create(std::string title) {
  Board b;
  b.id = Id::random();
  b.title = std::move(title);
  // One clock reading serves both times, so a new board has exactly equal ones.
  b.createdAt = b.updatedAt = now_ms();
  return b;
}

Item Item::create(Id board, ItemKind kind) {
  Item i;
  i.id = Id::random();
  i.kind = kind;
  i.board = board;
  i.createdAt = i.updatedAt = now_ms();
  return i;
}

bool operator==(const Tag& a, const Tag& b) {
  return a.order == b.order && a.id == b.id && a.title == b.title && a.color == b.color;
}

bool operator==(const Asset& a, const Asset& b) {
  return a.file == b.file && a.mime == b.mime && a.width == b.width && a.height == b.height &&
         a.bytes == b.bytes && a.colors == b.colors && a.pages == b.pages &&
         a.screenshot == b.screenshot;
}

bool operator==(const CanvasRect& a, const CanvasRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.z == b.z;
}

bool operator==(const Board& a, const Board& b) {
  return a.id == b.id && a.title == b.title && a.emoji == b.emoji && a.favorite == b.favorite &&
         a.createdAt == b.createdAt && a.updatedAt == b.updatedAt && a.deletedAt == b.deletedAt &&
         a.tags == b.tags && a.layout == b.layout;
}

bool operator==(const Item& a, const Item& b) {
  return a.id == b.id && a.kind == b.kind && a.title == b.title && a.text == b.text &&
         a.brief == b.brief && a.url == b.url && a.order == b.order && a.tagIds == b.tagIds &&
         a.asset == b.asset && a.createdAt == b.createdAt && a.updatedAt == b.updatedAt &&
         a.deletedAt == b.deletedAt && a.trashedWithBoard == b.trashedWithBoard &&
         a.canvas == b.canvas && a.board == b.board;
}

// The result points into `tags`, so it is valid only while that vector is neither changed nor
// destroyed.
std::vector<const Tag*> sorted_tags(const std::vector<Tag>& tags) {
  std::vector<const Tag*> out;
  out.reserve(tags.size());
  for (const Tag& t : tags) out.push_back(&t);
  auto key = [](const Tag* t) {
    auto bits = std::bit_cast<int64_t>(t->order);
    // Read as integers, the bits of negative floating-point numbers run backwards; flipping all
    // but the sign bit turns them round. So -2.0 sorts before -1.0, then -0.0, then 0.0, and even
    // a NaN has a fixed place, which a plain < would not give it.
    if (bits < 0) bits ^= INT64_MAX;
    return bits;
  };
  // Tags with the same order keep the sequence they had in the input.
  std::stable_sort(out.begin(), out.end(),
                   [&](const Tag* a, const Tag* b) { return key(a) < key(b); });
  return out;
}

}  // namespace tessarine
