#pragma once
// The board body's painted views as screen readers see them: one list item per card painted in
// the last frame, named by the card's title, selected as the board's selection says; pressing
// one selects it as a click does, its menu is the card's context menu.

class QAccessibleInterface;
class QObject;

namespace tessarine::app {

// The accessible interface of a RowsView or CanvasView; none for any other object.
QAccessibleInterface* board_view_accessible(QObject* object);

}  // namespace tessarine::app
