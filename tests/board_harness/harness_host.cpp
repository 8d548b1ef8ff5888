/*
 * Plays the window around the board views, turning their requests into report lines when a report
 * function is set. run_change keeps the earlier library as an undo step; it and undo both end in
 * library_changed, which drops stale selections and calls notify. That queues one sync of the
 * board body, however many calls come before the event loop runs.
 */
#include "harness_host.hpp"

#include <QTimer>

#include "board/board_body.hpp"
#include "board/canvas_ops.hpp"
#include "tessarine/library/assets.hpp"
#include "tessarine/library/edits.hpp"

namespace tessarine::harness {

namespace {

// Equal counts plus every id of a found in b mean the same ids on both sides, so no second pass is
// needed. Contents are compared only where same() says no.
bool same_records(const Library& a, const Library& b) {
  if (a.items.size() != b.items.size() || a.boards.size() != b.boards.size()) return false;
  for (const auto& [id, cow] : a.items) {
    auto it = b.items.find(id);
    if (it == b.items.end() || (!it->second.same(cow) && !(*it->second == *cow))) return false;
  }
  for (const auto& [id, cow] : a.boards) {
    auto it = b.boards.find(id);
    if (it == b.boards.end() || (!it->second.same(cow) && !(*it->second == *cow))) return false;
  }
  return true;
}

}  // namespace

HarnessHost::HarnessHost(std::filesystem::path library_root) : lru(std::make_unique<ImageLru>(60)) {
  lib.root = std::move(library_root);
  book.thumbs_dir = lib.root / ".thumbs";
}

// A change that returns an error still becomes a step if records differ, so it can be undone. New
// canvas items are placed before the comparison, so their positions belong to that step.
void HarnessHost::run_change(const std::string& label, const std::function<Status()>& change) {
  Library before = lib;
  Status s = change();
  place_new_canvas_items(*this);
  if (!same_records(before, lib)) {
    steps_.push_back({label, std::move(before)});
    if (report) report("step " + label);
  }
  library_changed();
  if (!s) show_error(s.error());
}

void HarnessHost::show_error(const Error& error) {
  if (report) report("error " + error.message());
}

void HarnessHost::library_changed() {
  ++rev;
  std::erase_if(sel, [&](const Id& id) {
    const Item* it = lib.item(id);
    return !it || it->in_trash();
  });
  place_new_canvas_items(*this);
  notify();
}

void HarnessHost::notify() {
  if (report && sel != reported_selection_) {
    reported_selection_ = sel;
    report("selection " + std::to_string(sel.size()));
  }
  if (!body || sync_queued_) return;
  sync_queued_ = true;
  QTimer::singleShot(0, body, [this] {
    // Cleared first, so a notify() made during sync() can queue another.
    sync_queued_ = false;
    body->sync();
  });
}

void HarnessHost::open_item_editor(const Id& item) {
  if (report) report("open " + item.str());
}

void HarnessHost::add_paths(const std::vector<std::filesystem::path>& paths) {
  if (report) report("add " + std::to_string(paths.size()));
}

void HarnessHost::item_context_menu(const Id& item, const std::string& element_id, QPoint) {
  if (report) report("menu " + element_id + " " + item.str());
}

std::vector<std::filesystem::path> HarnessHost::files_of_item_drag(const ItemDrag& drag) {
  std::vector<std::filesystem::path> files;
  for (const Id& id : drag.ids) {
    const Item* item = lib.item(id);
    if (!item) continue;
    auto path = asset_path(lib, *item);
    // With an error code, exists() returns false on failure instead of throwing, and the file is
    // left out.
    std::error_code ec;
    if (path && std::filesystem::exists(*path, ec)) files.push_back(*path);
  }
  return files;
}

void HarnessHost::show(MainView view) {
  shown = view;
  drag = std::monostate{};
  sel.clear();
  anchor.reset();
  grid.offset = 0;
  place_new_canvas_items(*this);
  notify();
}

void HarnessHost::undo() {
  if (steps_.empty()) return;
  lib.items = steps_.back().before.items;
  lib.boards = steps_.back().before.boards;
  // The label must be read before pop_back() destroys the step.
  if (report) report("undo " + steps_.back().label);
  steps_.pop_back();
  library_changed();
}

}  // namespace tessarine::harness
