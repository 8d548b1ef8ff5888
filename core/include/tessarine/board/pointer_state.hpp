#pragma once
// The state of the pointer gestures of the board body that lives in the window's state between
// events: a move or resize of canvas cards under way, the rubber band, and the payload of a
// drag of item cards.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "tessarine/board/rounding.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::board {

// Cards being dragged on the canvas: drawn shifted by `offset` (canvas units), written when
// dropped.
struct CanvasMove {
  std::vector<Id> items;
  Point offset;
};

// One card being resized by its handle: `current` is drawn while resizing and written at the end.
struct CanvasResize {
  bool keep_aspect = false;
  Point pointer_start;  // window point of the press on the handle
  Id item;
  CanvasRect start;
  CanvasRect current;
};

using CanvasDrag = std::variant<std::monostate, CanvasMove, CanvasResize>;

// A rubber band under way, in window points; `base` stays selected.
struct Marquee {
  std::vector<Id> base;
  Point start;
  Point current;
};

// What a drag of item cards carries: the dragged items and the text shown under the pointer.
struct ItemDrag {
  std::vector<Id> ids;
  std::shared_ptr<const std::string> label;
};

// The modifier keys that decide what a press or click does ("command" is Ctrl here).
struct PointerModifiers {
  bool command = false;
  bool shift = false;
};

}  // namespace tessarine::board
