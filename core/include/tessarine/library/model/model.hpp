#pragma once
// The in-memory model of a library: boards, items, tags, assets, canvas rectangles, the
// manifest and the stamps of the files as the program last read or wrote them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tessarine/base/cow.hpp"
#include "tessarine/base/cow_map.hpp"
#include "tessarine/base/error.hpp"
#include "tessarine/base/id.hpp"
#include "tessarine/library/model/asset_file_name.hpp"
#include "tessarine/library/model/color_list.hpp"
#include "tessarine/library/model/media_type.hpp"
#include "tessarine/library/model/stamp_map.hpp"

namespace tessarine {

using TimeMs = int64_t;

enum class ItemKind { Image, Note, Bookmark, Document };
enum class BoardLayout { Grid, Canvas };

const char* item_kind_name(ItemKind kind);  // "image", "note", "bookmark", "document"
std::optional<ItemKind> item_kind_from_name(std::string_view name);

struct Tag {
  Id id;
  std::string title;
  std::string color;  // six upper-case hex digits
  double order = 0;
};

struct Asset {
  AssetFileName file;  // a name inside the board's assets folder (may be hostile when read)
  MediaType mime;
  uint32_t width = 0;
  uint32_t height = 0;
  uint64_t bytes = 0;
  ColorList colors;  // the palette, as texts
  uint32_t pages = 0;
  bool screenshot = false;
};

struct CanvasRect {
  float x = 0, y = 0, w = 0, h = 0;
  int64_t z = 0;
};

struct Board {
  Id id;
  std::string title;
  std::optional<std::string> emoji;
  bool favorite = false;
  TimeMs createdAt = 0;
  TimeMs updatedAt = 0;
  std::optional<TimeMs> deletedAt;
  std::vector<Tag> tags;
  BoardLayout layout = BoardLayout::Grid;

  // A board with a new id, the title, and both times from one clock reading.
  static Board create(std::string title);
  bool in_trash() const { return deletedAt.has_value(); }
};

// The fields are ordered for a compact record: the small ones share the word after the id.
struct Item {
  Id id;
  ItemKind kind = ItemKind::Note;
  bool trashedWithBoard = false;
  std::string title;
  std::string text;
  std::string brief;
  std::string url;
  double order = 0;
  std::vector<Id> tagIds;
  std::optional<Asset> asset;
  TimeMs createdAt = 0;
  TimeMs updatedAt = 0;
  std::optional<TimeMs> deletedAt;
  std::optional<CanvasRect> canvas;
  Id board;  // in memory only: the board whose folder holds the item's file

  static Item create(Id board, ItemKind kind);
  bool in_trash() const { return deletedAt.has_value(); }
};

struct LibraryManifest {
  uint32_t schemaVersion = 2;
  Id id;
  TimeMs createdAt = 0;
};

struct Snapshot;

// Copies share the records and the structure of the maps (the stamps' too): copying a library,
// or taking a before-image of it, costs a few hundred pointer copies whatever its size.
using BoardMap = CowMap<Board>;
using ItemMap = CowMap<Item>;

// The open library. Records are shared copy-on-write values: copying a Library is a set of
// handle copies, and a copy never sees the edits of the other (Cow::mut unshares first).
struct Library {
  std::filesystem::path root;  // as the caller gave it
  BoardMap boards;
  ItemMap items;
  StampMap stamps;  // relative path ("boards/{id}/items/{id}.json") -> stamp
  LibraryManifest manifest;

  // Opens the library folder at `root`, creating it when missing. Records of `snapshot` whose
  // files still carry the recorded stamp are taken from it instead of being read again.
  static Result<Library> open(const std::filesystem::path& root,
                              const Snapshot* snapshot = nullptr);

  const Board* board(const Id& id) const {
    auto it = boards.find(id);
    return it == boards.end() ? nullptr : &*it->second;
  }
  const Item* item(const Id& id) const {
    auto it = items.find(id);
    return it == items.end() ? nullptr : &*it->second;
  }
};

// Record equality as the change detection and undo recorder use it: floats compare as numbers
// (0 == -0, NaN unequal to everything), everything else field by field, `board` included.
bool operator==(const Tag& a, const Tag& b);
bool operator==(const Asset& a, const Asset& b);
bool operator==(const CanvasRect& a, const CanvasRect& b);
bool operator==(const Board& a, const Board& b);
bool operator==(const Item& a, const Item& b);

// The board's tags ordered by `order` under the total order of doubles, stable.
std::vector<const Tag*> sorted_tags(const std::vector<Tag>& tags);

}  // namespace tessarine
