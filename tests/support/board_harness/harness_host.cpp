/*
 * Keeps the state that the board views read and takes their intents, with no program window around
 * them. Edits and undo go through the history, whose signals lead to `library_changed`; that
 * tidies the selection, places new canvas items and asks for a redraw. Redraws and selection
 * reports all pass through `frame`. Intents that would leave the board are only written to
 * `report`, which may be unset.
 */
#include "harness_host.hpp"

#include <QTimer>

#include "board/board_body.hpp"
#include "board/board_controller.hpp"
#include "tessarine/enrich/enrich_book.hpp"
#include "tessarine/library/assets.hpp"
#include "tessarine/library/edits.hpp"

namespace tessarine::harness {

HarnessHost::HarnessHost(std::filesystem::path library_root)
    : lru(std::make_unique<ImageLru>(60)),
      ctl(std::make_unique<BoardController>(*this, *this, edits)) {
  lib.root = std::move(library_root);
  book.thumbs_dir = lib.root / ".thumbs";
  hist.set_placement([this](std::optional<Point> at) { ctl->place_new_canvas_items(lib, at); });
  QObject::connect(&hist, &History::recorded, [this](const std::string& label) {
    if (report) report("step " + label);
  });
  QObject::connect(&hist, &History::changed, [this] { library_changed(); });
  QObject::connect(&hist, &History::applied, [this](UndoDirection, const std::string& label) {
    if (report) report("undo " + label);
    library_changed();
  });
  QObject::connect(&hist, &History::failed, [this](const Error& e) { show_error(e); });
}

// Defined here because the header only declares BoardController, and unique_ptr needs the full
// type to delete it.
HarnessHost::~HarnessHost() = default;

void HarnessHost::show_error(const Error& error) {
  if (report) report("error " + error.message());
}

void HarnessHost::library_changed() {
  ++rev;
  // Trashed or removed items leave the selection before `notify`, so neither the report nor the
  // body sees them.
  std::erase_if(sel, [&](const Id& id) {
    const Item* it = lib.item(id);
    return !it || it->in_trash();
  });
  ctl->place_new_canvas_items(lib);
  notify();
}

void HarnessHost::notify() { frame(); }

void HarnessHost::frame() const {
  if (report && sel != reported_selection_) {
    reported_selection_ = sel;
    report("selection " + std::to_string(sel.size()));
  }
  if (!body || sync_queued_) return;
  // Several calls before the event loop runs lead to one sync. The flag is cleared before syncing,
  // so a request made during the sync queues another. With `body` as context, the timer does
  // nothing once the body is destroyed.
  sync_queued_ = true;
  QTimer::singleShot(0, body, [this] {
    sync_queued_ = false;
    body->sync();
  });
}

CardImage HarnessHost::card_image(const Item& item) const {
  const size_t queued = book.queue.size();
  CardImage image = card_image_source(book, item, asset_path(lib, item));
  // A longer or shorter queue means this lookup changed the pending picture work, so another sync
  // is requested.
  if (book.queue.size() != queued) frame();
  return image;
}

// Does not notify; the change is reported at the next `frame`.
void HarnessHost::select(std::vector<Id> ids, std::optional<Id> from) {
  sel = std::move(ids);
  anchor = std::move(from);
}

void HarnessHost::set_canvas_view(const Id& board, std::optional<View> view) {
  if (view) {
    views[board] = *view;
  } else {
    views.erase(board);
  }
}

void HarnessHost::open_item(const Id& item) {
  if (report) report("open " + item.str());
}

void HarnessHost::files_dropped(const std::vector<std::filesystem::path>& paths,
                                std::optional<Point>) {
  if (report) report("add " + std::to_string(paths.size()));
}

void HarnessHost::item_menu(const Id& item, const std::string& element_id, QPoint) {
  if (report) report("menu " + element_id + " " + item.str());
}

std::vector<std::filesystem::path> HarnessHost::files_of_items(const std::vector<Id>& ids) const {
  std::vector<std::filesystem::path> files;
  for (const Id& id : ids) {
    const Item* item = lib.item(id);
    if (!item) continue;
    auto path = asset_path(lib, *item);
    std::error_code ec;
    // Ids without an existing file are skipped, so the result can be shorter than `ids`. The error
    // code keeps a file system error from throwing.
    if (path && std::filesystem::exists(*path, ec)) files.push_back(*path);
  }
  return files;
}

void HarnessHost::show(MainView view) {
  shown = view;
  // `shown` is already set, so the controller finds the new view when it asks.
  ctl->view_switched();
  sel.clear();
  anchor.reset();
  ctl->place_new_canvas_items(lib);
  notify();
}

// The result can be dropped because the connected signals report success and failure.
void HarnessHost::undo() { (void)hist.undo(); }

}  // namespace tessarine::harness
