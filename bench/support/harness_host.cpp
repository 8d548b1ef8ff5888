/*
 * Ties a library, its undo history and the board controller together so that board views can run
 * against them. Signals from the history arrive through the constructor's connections; a change
 * goes through library_changed, which updates the revision, selection and canvas placement and
 * then asks for a refresh. frame folds such requests into one queued sync of the body. Intents
 * from the views are stored in members, and several also write a line when report is set.
 */
#include "harness_host.hpp"

#include <QTimer>
#include <stdexcept>

#include "board/board_body.hpp"
#include "board/board_controller.hpp"
#include "tessarine/enrich/enrich_book.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "tessarine/library/store/files.hpp"

using namespace tessarine::app;

namespace tessarine::harness {

HarnessHost::HarnessHost(std::filesystem::path library_root) {
  lib.root = std::move(library_root);
  book.thumbs_dir = lib.root / ".thumbs";
  // Gives the history a way to place new canvas items; files_dropped passes its drop point along
  // through StepOptions::dropped_at.
  hist.set_placement([this](std::optional<Point> at) { ctl.place_new_canvas_items(lib, at); });
  // The lambdas capture this without a context object. hist is a member of the host, so the
  // connections end with it.
  QObject::connect(&hist, &History::recorded, [this](const std::string& label) {
    if (report) report("step " + label);
  });
  QObject::connect(&hist, &History::changed, [this] { library_changed(); });
  // The line is written before library_changed, so a selection line caused by the same undo
  // follows it.
  QObject::connect(&hist, &History::applied, [this](undo::UndoDirection, const std::string& label) {
    if (report) report("undo " + label);
    library_changed();
  });
  QObject::connect(&hist, &History::failed, [this](const Error& e) { show_error(e); });
}

HarnessHost::~HarnessHost() = default;

void HarnessHost::show_error(const Error& error) {
  errors.push_back(error.message());
  if (report) report("error " + error.message());
}

void HarnessHost::library_changed() {
  ++rev;
  // Items that are gone or in the trash cannot stay selected: undoing the "Add" of a selected note
  // would leave an id that leads to no item.
  std::erase_if(sel, [&](const Id& id) {
    const Item* it = lib.item(id);
    return !it || it->in_trash();
  });
  ctl.place_new_canvas_items(lib);
  notify();
}

void HarnessHost::notify() { frame(); }

void HarnessHost::frame() const {
  ++notified;
  // Whole lists are compared, not sizes: moving from one selected item to another writes
  // "selection 1" again, while repeated calls with the same selection write nothing.
  if (report && sel != reported_selection_) {
    reported_selection_ = sel;
    report("selection " + std::to_string(sel.size()));
  }
  if (!body || sync_queued_) return;
  sync_queued_ = true;
  // The zero timer fires once control is back in the event loop, so several changes in a row cost
  // one sync. With body as context, the call is dropped if body is destroyed first.
  QTimer::singleShot(0, body, [this] {
    // Cleared before the sync, because drawing cards can call frame again and that request needs a
    // timer of its own.
    sync_queued_ = false;
    body->sync();
  });
}

enrich::CardImage HarnessHost::card_image(const Item& item) const {
  // Asking for a picture may queue its making. A changed queue length is the sign of that, and
  // only then is a refresh requested.
  const size_t queued = book.queue.size();
  enrich::CardImage image = enrich::card_image_source(book, item, store::asset_path(lib, item));
  if (book.queue.size() != queued) frame();
  return image;
}

// Only stores the values; the report line and the sync wait for the next notify.
void HarnessHost::select(std::vector<Id> ids, std::optional<Id> from) {
  sel = std::move(ids);
  anchor = std::move(from);
}

void HarnessHost::set_canvas_view(const Id& board, std::optional<board::View> view) {
  if (view) {
    views[board] = *view;
  } else {
    views.erase(board);
  }
  prefs_dirty = true;
}

void HarnessHost::set_grid_zoom(float z) {
  zoom = z;
  ++prefs_saved;
}

void HarnessHost::set_sort(query::SortOrder order) {
  sort_order = order;
  ++prefs_saved;
}

void HarnessHost::open_item(const Id& item) {
  opened.push_back(item);
  if (report) report("open " + item.str());
}

// Stands in for adding content: a note per file, titled with its name, in one step placed at the
// drop point.
void HarnessHost::files_dropped(const std::vector<std::filesystem::path>& paths,
                                std::optional<Point> drop_point) {
  // Recorded before the step, so the drop stays on record even if the step fails.
  added.push_back({paths, drop_point});
  if (report) report("add " + std::to_string(paths.size()));
  (void)hist.step(
      "Add",
      [&]() -> Status {
        for (const auto& path : paths) {
          Item it = Item::create(shown.board, ItemKind::Note);
          it.title = path.filename().string();
          // The first refused note ends the step, and its error goes back to hist.step as the
          // status.
          if (auto id = edits::add_item(lib, it, std::nullopt); !id) return std::move(id).error();
        }
        return {};
      },
      StepOptions::dropped_at(drop_point));
}

void HarnessHost::item_menu(const Id& item, const std::string& element_id, QPoint) {
  menus.push_back({item, element_id});
  if (report) report("menu " + element_id + " " + item.str());
}

// Keeps the order of ids but may return fewer entries: unknown items, items without an asset path
// and files missing on disk are left out.
std::vector<std::filesystem::path> HarnessHost::files_of_items(const std::vector<Id>& ids) const {
  std::vector<std::filesystem::path> files;
  for (const Id& id : ids) {
    const Item* item = lib.item(id);
    if (!item) continue;
    auto path = store::asset_path(lib, *item);
    std::error_code ec;
    if (path && std::filesystem::exists(*path, ec)) files.push_back(*path);
  }
  return files;
}

void HarnessHost::show(board::MainView view) {
  // Set before the controller hears of the switch, so whatever it reads back through the host is
  // already the new view.
  shown = view;
  ctl.view_switched();
  sel.clear();
  anchor.reset();
  ctl.place_new_canvas_items(lib);
  notify();
}

Id HarnessHost::add_board(const std::string& title, BoardLayout layout) {
  auto id = edits::create_board(lib, title);
  if (!id) throw std::runtime_error("creating a board: " + id.error().message());
  if (layout == BoardLayout::Canvas) {
    Board b = *lib.board(*id);
    b.layout = layout;
    // The record in memory is replaced only after the save succeeds.
    if (auto saved = store::save_board(lib, b); !saved)
      throw std::runtime_error("saving a board: " + saved.error().message());
    lib.boards.insert_or_assign(*id, Cow<Board>(b));
  }
  return *id;
}

Id HarnessHost::add_card(const Id& on, ItemKind kind, double order, uint32_t w, uint32_t h,
                         std::optional<CanvasRect> rect, std::string title) {
  Item it = Item::create(on, kind);
  it.order = order;
  it.canvas = rect;
  it.title = std::move(title);
  // One non-zero side is enough for an asset; with both zero the card has none. The asset only
  // names a file, and no picture is written.
  if (w || h) {
    it.asset = Asset{};
    it.asset->file = it.id.str() + ".png";
    it.asset->mime = "image/png";
    it.asset->width = w;
    it.asset->height = h;
  }
  // Copied now because the item is moved into the map before the return.
  Id id = it.id;
  if (auto saved = store::save_item(lib, it); !saved)
    throw std::runtime_error("saving an item: " + saved.error().message());
  lib.items.insert_or_assign(id, Cow<Item>(std::move(it)));
  // Raises the revision without a refresh; the views show the card at the next notify.
  ++rev;
  return id;
}

}  // namespace tessarine::harness
