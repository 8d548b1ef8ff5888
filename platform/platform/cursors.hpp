/*
 * Lists the cursor styles and declares two lookups that use a style's numeric value as an index.
 */
#pragma once
// The pointer's cursor styles and the Qt cursor each one shows.

#include <Qt>
#include <cstdint>
#include <string_view>

namespace tessarine::platform {

// The values are implicit, so a style inserted in the middle needs its table row at the same
// place.
enum class CursorStyle : uint8_t {
  Arrow,
  IBeam,
  Crosshair,
  ClosedHand,
  OpenHand,
  PointingHand,
  ResizeLeft,
  ResizeRight,
  ResizeLeftRight,
  ResizeUp,
  ResizeDown,
  ResizeUpDown,
  ResizeUpLeftDownRight,
  ResizeUpRightDownLeft,
  ResizeColumn,
  ResizeRow,
  IBeamCursorForVerticalLayout,
  OperationNotAllowed,
  DragLink,
  DragCopy,
  ContextualMenu,
};

// Must match the enumerators: ContextualMenu is 20, so the count is 21.
inline constexpr size_t kCursorStyleCount = 21;

std::string_view cursor_style_name(CursorStyle style);
Qt::CursorShape cursor_for_style(CursorStyle style);

}  // namespace tessarine::platform
