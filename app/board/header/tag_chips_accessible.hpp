#pragma once
// The painted tag chips as screen readers see them: one list item per chip in view, named by
// its tag's title and selected while it is the chosen filter; pressing one chooses it as a
// click does, its menu is the chip's menu.

class QAccessibleInterface;
class QObject;

namespace tessarine::app {

// The accessible interface of a TagChips; none for any other object.
QAccessibleInterface* tag_chips_accessible(QObject* object);

}  // namespace tessarine::app
