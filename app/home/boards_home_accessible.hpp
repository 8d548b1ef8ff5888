#pragma once
// The boards home as screen readers see it: one list item per board card painted in the last
// frame, named by the board's title; pressing one opens the board as a click does, its menu is
// the card's menu.

class QAccessibleInterface;
class QObject;

namespace tessarine::app {

// The accessible interface of a BoardsHome; none for any other object.
QAccessibleInterface* boards_home_accessible(QObject* object);

}  // namespace tessarine::app
