#include "workspace/history.hpp"

#include <algorithm>

#include "tessarine/base/clock.hpp"

namespace tessarine::app {

namespace {

void push_limited(std::vector<undo::UndoEntry>& stack, undo::UndoEntry entry) {
  stack.push_back(std::move(entry));
  if (stack.size() > History::kLimit) stack.erase(stack.begin());
}

// The newest entry takes the step's after-states: its before-states (those of the first step
// with this key) stay, so that one undo takes back every merged step.
void merge_into(undo::UndoEntry& top, undo::ContentChanges changes) {
  for (undo::ItemChange& change : changes.items) {
    auto same = std::find_if(top.items.begin(), top.items.end(), [&](const undo::ItemChange& c) {
      return c.after.id == change.after.id;
    });
    if (same != top.items.end()) {
      same->after = std::move(change.after);
    } else {
      top.items.push_back(std::move(change));
    }
  }
  for (undo::BoardChange& change : changes.boards) {
    auto same = std::find_if(top.boards.begin(), top.boards.end(), [&](const undo::BoardChange& c) {
      return c.after.id == change.after.id;
    });
    if (same != top.boards.end()) {
      same->after = std::move(change.after);
    } else {
      top.boards.push_back(std::move(change));
    }
  }
}

}  // namespace

History::History(Library& library, QObject* parent) : QObject(parent), library_(library) {}

Status History::step(std::string label, const std::function<Status()>& change,
                     StepOptions options) {
  const undo::LibraryContents before = undo::capture_contents(library_);
  Status outcome = change();
  // New canvas items get their rectangles before recording, so that the entry holds them.
  if (placement_) placement_(options.drop_point);
  record_change(std::move(label), before, options.merge_key);
  emit changed();
  if (!outcome) emit failed(outcome.error());
  return outcome;
}

void History::record_change(std::string label, const undo::LibraryContents& before,
                            std::optional<MergeKey> merge_key) {
  undo::ContentChanges changes = undo::compare_contents(before, library_, now_ms());
  if (changes.empty()) return;
  redo_.clear();
  if (merge_key && !undo_.empty() && undo_.back().merge_key == merge_key &&
      !undo_.back().items.empty()) {
    merge_into(undo_.back(), std::move(changes));
  } else {
    push_limited(undo_, undo::UndoEntry{merge_key, std::move(changes.items),
                                        std::move(changes.boards), std::move(label)});
  }
  emit recorded(undo_.back().label);
}

bool History::undo() { return apply_top(undo::UndoDirection::Undo); }
bool History::redo() { return apply_top(undo::UndoDirection::Redo); }

bool History::apply_top(undo::UndoDirection direction) {
  const bool undoing = direction == undo::UndoDirection::Undo;
  std::vector<undo::UndoEntry>& from = undoing ? undo_ : redo_;
  std::vector<undo::UndoEntry>& to = undoing ? redo_ : undo_;
  if (from.empty()) return false;
  undo::UndoEntry entry = std::move(from.back());
  from.pop_back();
  // A record that could not be written is skipped; the rest of the entry still applies, and
  // the entry moves over as usual so that the step can be tried again the other way.
  Status written = undo::apply_change(library_, entry, direction);
  const std::string label = entry.label;
  // Entries on the redo stack all came off the undo stack, so the total stays within the limit.
  to.push_back(std::move(entry));
  emit applied(direction, label);
  if (!written) emit failed(written.error());
  return true;
}

void History::clear() {
  undo_.clear();
  redo_.clear();
}

}  // namespace tessarine::app
