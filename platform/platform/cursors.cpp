/*
 * Looks up a cursor style's name and Qt shape in one table, indexed by the style's numeric value.
 * The rows must therefore stand in the order of the enumerators: ResizeUp has the value 9, and row
 * 9, counted from 0, holds its name and Qt::SizeVerCursor.
 */
#include "platform/cursors.hpp"

#include <array>

namespace tessarine::platform {

namespace {
// The name is a view of a string literal, so it stays valid for the whole run.
struct Row {
  std::string_view name;
  Qt::CursorShape shape;
};
// Linux cursor themes have no separate one-way resize arrows, vertical-text beam or
// context-menu arrow; the nearest shape stands in.
constexpr std::array<Row, kCursorStyleCount> kRows = {{
    {"Arrow", Qt::ArrowCursor},
    {"IBeam", Qt::IBeamCursor},
    {"Crosshair", Qt::CrossCursor},
    {"ClosedHand", Qt::ClosedHandCursor},
    {"OpenHand", Qt::OpenHandCursor},
    {"PointingHand", Qt::PointingHandCursor},
    {"ResizeLeft", Qt::SizeHorCursor},
    {"ResizeRight", Qt::SizeHorCursor},
    {"ResizeLeftRight", Qt::SizeHorCursor},
    {"ResizeUp", Qt::SizeVerCursor},
    {"ResizeDown", Qt::SizeVerCursor},
    {"ResizeUpDown", Qt::SizeVerCursor},
    {"ResizeUpLeftDownRight", Qt::SizeFDiagCursor},
    {"ResizeUpRightDownLeft", Qt::SizeBDiagCursor},
    {"ResizeColumn", Qt::SizeHorCursor},
    {"ResizeRow", Qt::SizeVerCursor},
    {"IBeamCursorForVerticalLayout", Qt::IBeamCursor},
    {"OperationNotAllowed", Qt::ForbiddenCursor},
    {"DragLink", Qt::DragLinkCursor},
    {"DragCopy", Qt::DragCopyCursor},
    {"ContextualMenu", Qt::ArrowCursor},
}};
}  // namespace

std::string_view cursor_style_name(CursorStyle style) {
  return kRows[static_cast<size_t>(style)].name;
}

Qt::CursorShape cursor_for_style(CursorStyle style) {
  // The index is not checked, so the style must be one of the enumerators, 0 to 20.
  return kRows[static_cast<size_t>(style)].shape;
}

}  // namespace tessarine::platform
