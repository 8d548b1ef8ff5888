#include "ui/entity.hpp"

namespace tessarine::app {

void Entity::notify() {
  other_change_ = true;
  schedule();
}

void Entity::notify_selection() { schedule(); }

void Entity::schedule() {
  if (dirty_) return;
  dirty_ = true;
  QMetaObject::invokeMethod(this, &Entity::run_refresh, Qt::QueuedConnection);
}

void Entity::run_refresh() {
  if (!dirty_) return;
  dirty_ = false;
  // Changes made while refreshing belong to the next refresh.
  selection_only_ = !other_change_;
  other_change_ = false;
  refresh();
  emit refreshed();
  selection_only_ = false;
}

}  // namespace tessarine::app
