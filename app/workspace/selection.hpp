#pragma once
// The selected items of the window: their ids in the order they were selected and the anchor a
// Shift click ranges from. Views and commands change it only through these functions and
// follow it through `changed`, emitted once per change that altered the ids or the anchor.

#include <QObject>
#include <functional>
#include <optional>
#include <vector>

#include "tessarine/base/id.hpp"

namespace tessarine::app {

class Selection : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  const std::vector<Id>& ids() const { return ids_; }
  const std::optional<Id>& anchor() const { return anchor_; }
  bool empty() const { return ids_.empty(); }
  size_t size() const { return ids_.size(); }
  bool contains(const Id& id) const;

  // The item alone, and the anchor on it.
  void select(const Id& id);
  // Adds the item or takes it out; the anchor moves to it.
  void toggle(const Id& id);
  // Adds the items not selected yet at the end, in their order; the anchor stays.
  void extend(const std::vector<Id>& more);
  // No item and no anchor.
  void clear();
  // No item; the anchor stays where it was.
  void clear_ids();
  // Exactly these items (without repeats, in this order); the anchor stays.
  void set(std::vector<Id> ids);
  // Exactly these items and this anchor.
  void set(std::vector<Id> ids, std::optional<Id> anchor);
  void set_anchor(std::optional<Id> anchor);
  // Drops the items that `missing` names (deleted or in the trash); the anchor stays.
  void remove_missing(const std::function<bool(const Id&)>& missing);

 signals:
  void changed();

 private:
  void assign(std::vector<Id> ids, std::optional<Id> anchor);

  std::vector<Id> ids_;
  std::optional<Id> anchor_;
};

}  // namespace tessarine::app
