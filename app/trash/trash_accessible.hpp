#pragma once
// The trash list as screen readers see it: one list item per row painted in the last frame,
// named by the title the row shows, with the row's two buttons as its actions ("Restore" and
// "Delete Now", in the interface language), carried out by pressing the painted button.

class QAccessibleInterface;
class QObject;

namespace tessarine::app {

// The accessible interface of a TrashList; none for any other object.
QAccessibleInterface* trash_list_accessible(QObject* object);

}  // namespace tessarine::app
