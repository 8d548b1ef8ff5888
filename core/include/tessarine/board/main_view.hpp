#pragma once
// What the main window shows and how its list is filtered by tag: the values the board views
// read from the window's state to decide their list of items.

#include <optional>

#include "tessarine/base/id.hpp"

namespace tessarine::board {

struct MainView {
  enum class Kind { Boards, AllItems, Board, Trash } kind = Kind::Boards;
  Id board;  // for Board only

  static MainView boards() { return {Kind::Boards, {}}; }
  static MainView all_items() { return {Kind::AllItems, {}}; }
  static MainView board_view(Id id) { return {Kind::Board, id}; }
  static MainView trash() { return {Kind::Trash, {}}; }

  bool is_board() const { return kind == Kind::Board; }
  // AllItems or a board: the views that show the board body.
  bool shows_items() const { return kind == Kind::AllItems || kind == Kind::Board; }
  std::optional<Id> board_id() const {
    return kind == Kind::Board ? std::optional<Id>(board) : std::nullopt;
  }
  friend bool operator==(const MainView& a, const MainView& b) {
    return a.kind == b.kind && (a.kind != Kind::Board || a.board == b.board);
  }
};

struct TagFilter {
  enum class Kind { All, Untagged, Tag } kind = Kind::All;
  Id tag;  // for Tag only

  static TagFilter all() { return {Kind::All, {}}; }
  static TagFilter untagged() { return {Kind::Untagged, {}}; }
  static TagFilter tag_filter(Id id) { return {Kind::Tag, id}; }

  friend bool operator==(const TagFilter& a, const TagFilter& b) {
    return a.kind == b.kind && (a.kind != Kind::Tag || a.tag == b.tag);
  }
};

}  // namespace tessarine::board
