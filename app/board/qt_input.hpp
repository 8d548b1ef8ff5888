#pragma once
// Qt's pointer events in the terms of the board views: window points, the modifiers that
// decide selection (Ctrl is the command key here; there is no Ctrl-click as a right click),
// and wheel deltas in window points.

#include <QPointF>
#include <Qt>

#include "tessarine/board/pointer_state.hpp"
#include "tessarine/board/rounding.hpp"

class QWidget;
class QWheelEvent;

namespace tessarine::app {

// A point of `widget` in the coordinates of its window.
Point window_point(const QWidget* widget, QPointF local);

board::PointerModifiers pointer_modifiers(Qt::KeyboardModifiers modifiers);

// Points per line of a wheel that turns in lines.
inline constexpr float kPointsPerLine = 20;

// The wheel's movement in window points: a precise (touchpad) delta as it is, a wheel's notches
// as lines of 20 points (one notch, 120 eighths of a degree, is one line).
QPointF wheel_points(const QWheelEvent& event);

}  // namespace tessarine::app
