/*
 * Stateless conversions from Qt's pointer events to the window points and modifiers that the board
 * code takes.
 */
#include "board/qt_input.hpp"

#include <QWheelEvent>
#include <QWidget>

namespace tessarine::app {

Point window_point(const QWidget* widget, QPointF local) {
  const QPointF p = widget->mapTo(widget->window(), local);
  return {float(p.x()), float(p.y())};
}

board::PointerModifiers pointer_modifiers(Qt::KeyboardModifiers modifiers) {
  return {modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier)};
}

QPointF wheel_points(const QWheelEvent& event) {
  if (!event.pixelDelta().isNull()) return QPointF(event.pixelDelta());
  // Half a notch, an angle delta of 60, gives 60 / 120 * 20 = 10 points.
  return QPointF(event.angleDelta()) / 120.0 * kPointsPerLine;
}

}  // namespace tessarine::app
