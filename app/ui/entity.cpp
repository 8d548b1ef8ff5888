#include "ui/entity.hpp"

namespace tessarine {

void Entity::notify() {
  if (dirty_) return;
  dirty_ = true;
  QMetaObject::invokeMethod(this, &Entity::run_refresh, Qt::QueuedConnection);
}

void Entity::run_refresh() {
  if (!dirty_) return;
  dirty_ = false;
  refresh();
  emit refreshed();
}

}  // namespace tessarine
