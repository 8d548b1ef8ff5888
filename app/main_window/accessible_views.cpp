/*
 * Gives Qt one factory that offers an object to each painted view's accessible maker in turn, and
 * installs it once per process.
 */
#include "main_window/accessible_views.hpp"

#include <QAccessible>

#include "board/board_accessible.hpp"
#include "board/header/tag_chips_accessible.hpp"
#include "home/boards_home_accessible.hpp"
#include "trash/trash_accessible.hpp"

namespace tessarine::app {

namespace {
QAccessibleInterface* painted_view_factory(const QString&, QObject* object) {
  // The first non-null result wins; a null from the last maker lets Qt go on to its other
  // factories.
  if (auto* found = board_view_accessible(object)) return found;
  if (auto* found = boards_home_accessible(object)) return found;
  if (auto* found = tag_chips_accessible(object)) return found;
  return trash_list_accessible(object);
}
}  // namespace

void install_accessible_views() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(&painted_view_factory);
}

}  // namespace tessarine::app
