/*
 * Keeps the selected ids and the anchor, changing both through assign alone. The other functions
 * build the wanted state on a copy and pass it there, which is what limits the signal to real
 * changes.
 */
#include "workspace/selection.hpp"

#include <algorithm>
#include <unordered_set>

namespace tessarine::app {

namespace {

// Keeps the first of equal ids, so {a, b, a} becomes {a, b}.
std::vector<Id> without_repeats(std::vector<Id> ids) {
  std::unordered_set<Id, IdHash> seen;
  std::erase_if(ids, [&](const Id& id) { return !seen.insert(id).second; });
  return ids;
}

}  // namespace

bool Selection::contains(const Id& id) const {
  return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

void Selection::select(const Id& id) { assign({id}, id); }

void Selection::toggle(const Id& id) {
  std::vector<Id> next = ids_;
  auto at = std::find(next.begin(), next.end(), id);
  if (at == next.end()) {
    next.push_back(id);
  } else {
    next.erase(at);
  }
  // The anchor lands on the item even when it was just taken out.
  assign(std::move(next), id);
}

void Selection::extend(const std::vector<Id>& more) {
  std::vector<Id> next = ids_;
  next.insert(next.end(), more.begin(), more.end());
  assign(without_repeats(std::move(next)), anchor_);
}

void Selection::clear() { assign({}, std::nullopt); }

void Selection::clear_ids() { assign({}, anchor_); }

void Selection::set(std::vector<Id> ids) { assign(without_repeats(std::move(ids)), anchor_); }

void Selection::set(std::vector<Id> ids, std::optional<Id> anchor) {
  assign(without_repeats(std::move(ids)), std::move(anchor));
}

void Selection::set_anchor(std::optional<Id> anchor) { assign(ids_, std::move(anchor)); }

void Selection::remove_missing(const std::function<bool(const Id&)>& missing) {
  std::vector<Id> next = ids_;
  std::erase_if(next, missing);
  assign(std::move(next), anchor_);
}

void Selection::assign(std::vector<Id> ids, std::optional<Id> anchor) {
  // The order counts too: going from {a, b} to {b, a} is a change.
  if (ids == ids_ && anchor == anchor_) return;
  ids_ = std::move(ids);
  anchor_ = std::move(anchor);
  // Emitted last, so that directly connected slots read the new ids and anchor together.
  emit changed();
}

}  // namespace tessarine::app
