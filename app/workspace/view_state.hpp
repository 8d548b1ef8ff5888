#pragma once
// The view state of the main window that the board views read and change: what is shown, the
// filters, the cached rows of the board body and the pointer gestures in progress. Data only;
// the board views give it its meaning.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessarine/base/id.hpp"
#include "tessarine/layout/justified_rows.hpp"
#include "tessarine/library/model.hpp"
#include "tessarine/library/query.hpp"

namespace tessarine {

// The content the window shows; `board` only for Board.
struct MainView {
  enum class Kind { Boards, AllItems, Board, Trash };
  Kind kind = Kind::Boards;
  Id board;

  static MainView boards() { return {}; }
  static MainView all_items() { return {Kind::AllItems, {}}; }
  static MainView of_board(const Id& id) { return {Kind::Board, id}; }
  static MainView trash() { return {Kind::Trash, {}}; }
  bool is_board() const { return kind == Kind::Board; }
  friend bool operator==(const MainView&, const MainView&) = default;
};

// The tag filter of the board views; `tag` only for Tag, and meaningful only on a board.
struct TagFilter {
  enum class Kind { All, Untagged, Tag };
  Kind kind = Kind::All;
  Id tag;

  static TagFilter all() { return {}; }
  static TagFilter untagged() { return {Kind::Untagged, {}}; }
  static TagFilter of_tag(const Id& id) { return {Kind::Tag, id}; }
  friend bool operator==(const TagFilter&, const TagFilter&) = default;
};

struct PointF {
  float x = 0;
  float y = 0;
  friend bool operator==(const PointF&, const PointF&) = default;
};

struct ViewportSize {
  float width = 0;
  float height = 0;
  friend bool operator==(const ViewportSize&, const ViewportSize&) = default;
};

// What the rows of the board body were computed for; they are computed again when it differs.
struct LayoutKey {
  uint64_t revision = 0;
  MainView view;
  TagFilter tag_filter;
  std::optional<ColorFamily> colour_filter;
  SortOrder sort = SortOrder::Custom;
  int64_t zoom_percent = 0;  // grid zoom x 100
  int64_t width = 0;
  std::string search_text;
  friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
};

struct JustifiedLayout {
  LayoutKey key;
  std::vector<LayoutRow> rows;
  std::vector<Id> ids;  // in layout order
};

// A rubber-band selection in progress, in window units.
struct Marquee {
  std::vector<Id> selected_before;
  PointF start;
  PointF current;
};

// A move or resize of canvas cards in progress.
struct CanvasDrag {
  enum class Kind { None, Move, Resize };
  Kind kind = Kind::None;
  // Move
  std::vector<Id> moved;
  PointF offset;  // canvas units
  // Resize
  bool keep_aspect = false;
  PointF pointer_start;
  Id item;
  CanvasRect start_rect;
  CanvasRect current_rect;
};

}  // namespace tessarine
