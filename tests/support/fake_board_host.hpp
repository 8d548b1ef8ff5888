#pragma once
// The owner of the board views for their tests: the state they show, a library in a private
// folder, and a record of the intents they told. Its undo history and the edits made on it
// are the real ones, so that a gesture can be checked to make exactly one step.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <string>
#include <vector>

#include "board/board_body.hpp"
#include "board/board_controller.hpp"
#include "board/canvas_ops.hpp"
#include "board/history_board_edits.hpp"
#include "enrich/image_lru.hpp"
#include "support/temp_dir.hpp"
#include "tessarine/library/assets.hpp"
#include "tessarine/library/edits.hpp"
#include "tessarine/library/files.hpp"
#include "tessarine/library/paths.hpp"
#include "workspace/history.hpp"

namespace tessarine::testing_support {

inline QApplication& qt_app() {
  static int argc = 1;
  static char name[] = "test_board_views";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

class FakeHost : public BoardSource, public BoardIntents {
 public:
  FakeHost() {
    qt_app();
    lib.root = tmp / "lib";
    hist.set_placement([this](std::optional<Point> at) { ctl.place_new_canvas_items(lib, at); });
    QObject::connect(&hist, &History::changed, [this] { library_changed(); });
    QObject::connect(&hist, &History::applied, [this] { library_changed(); });
    QObject::connect(&hist, &History::failed, [this](const Error& e) { show_error(e); });
  }

  // ---- what the views show ----
  const Library& library() const override { return lib; }
  uint64_t revision() const override { return rev; }
  const MainView& view() const override { return view_; }
  const std::string& search_text() const override { return search; }
  const TagFilter& tag_filter() const override { return tags; }
  std::optional<ColorFamily> colour_filter() const override { return colour; }
  const std::vector<Id>& selection() const override { return sel; }
  const std::optional<Id>& selection_anchor() const override { return anchor; }
  float grid_zoom() const override { return zoom; }
  SortOrder sort() const override { return sort_order; }
  const CanvasViewMap& canvas_views() const override { return views; }
  const EnrichBook& enrich_book() const override { return book; }
  bool is_fetching_metadata(const Id& item) const override { return fetching == item; }
  std::vector<std::filesystem::path> files_of_items(const std::vector<Id>&) const override {
    return {};
  }
  ImageLru& image_lru() const override { return lru; }
  CardImage card_image(const Item& item) const override {
    const size_t queued = book.queue.size();
    CardImage image = card_image_source(book, item, asset_path(lib, item));
    if (book.queue.size() != queued) frame();
    return image;
  }

  // ---- what the user did ----
  void notify() override { frame(); }
  void select(std::vector<Id> ids, std::optional<Id> from) override {
    sel = std::move(ids);
    anchor = std::move(from);
  }
  void open_item(const Id& item) override { opened.push_back(item); }
  void item_menu(const Id& item, const std::string& element_id, QPoint) override {
    menus.push_back({item, element_id});
  }
  void files_dropped(const std::vector<std::filesystem::path>& paths,
                     std::optional<Point> drop_point) override {
    added.push_back({paths, drop_point});
    (void)hist.step(
        "Add",
        [&]() -> Status {
          for (size_t i = 0; i < paths.size(); ++i) {
            Item it = Item::create(view_.board, ItemKind::Note);
            it.title = paths[i].filename().string();
            if (auto id = add_item(lib, it, std::nullopt); !id) return std::move(id).error();
          }
          return {};
        },
        StepOptions::dropped_at(drop_point));
  }
  void set_canvas_view(const Id& board, std::optional<View> v) override {
    if (v) {
      views[board] = *v;
    } else {
      views.erase(board);
    }
    prefs_dirty = true;
  }
  void set_grid_zoom(float z) override {
    zoom = z;
    ++prefs_saved;
  }
  void set_sort(SortOrder order) override {
    sort_order = order;
    ++prefs_saved;
  }
  void empty_state_action(EmptyStateAction action) override { actions.push_back(action); }
  void focus_content() override { ++focused; }

  const std::vector<UndoEntry>& steps() const { return hist.undo_stack(); }
  void show_error(const Error& error) { errors.push_back(error.message()); }

  // The library-changed pass: the revision, the selection of live items, placement.
  void library_changed() {
    ++rev;
    std::erase_if(sel, [&](const Id& id) {
      const Item* it = lib.item(id);
      return !it || it->in_trash();
    });
    ctl.place_new_canvas_items(lib);
    notify();
  }
  void undo() { ASSERT_TRUE(hist.undo()); }
  // Shows a board, as the window's view switch does.
  void show(MainView v) {
    view_ = v;
    ctl.view_switched();
    sel.clear();
    anchor.reset();
    ctl.place_new_canvas_items(lib);
    notify();
  }

  Id board(const std::string& title = "Board", BoardLayout layout = BoardLayout::Grid) {
    auto id = create_board(lib, title);
    EXPECT_TRUE(id);
    if (layout == BoardLayout::Canvas) {
      Board b = *lib.board(*id);
      b.layout = layout;
      EXPECT_TRUE(save_board(lib, b));
      lib.boards.insert_or_assign(*id, Cow<Board>(b));
    }
    return *id;
  }
  Id item(const Id& on, ItemKind kind, double order, uint32_t w = 0, uint32_t h = 0,
          std::optional<CanvasRect> rect = std::nullopt, std::string title = {}) {
    Item it = Item::create(on, kind);
    it.order = order;
    it.canvas = rect;
    it.title = std::move(title);
    if (w || h) {
      it.asset = Asset{};
      it.asset->file = it.id.str() + ".png";
      it.asset->mime = "image/png";
      it.asset->width = w;
      it.asset->height = h;
    }
    Id id = it.id;
    EXPECT_TRUE(save_item(lib, it));
    lib.items.insert_or_assign(id, Cow<Item>(std::move(it)));
    ++rev;
    return id;
  }

  TempDir tmp;
  Library lib;
  History hist{lib};
  HistoryBoardEdits edits{hist, lib};
  uint64_t rev = 0;
  MainView view_ = MainView::all_items();
  std::string search;
  TagFilter tags;
  std::optional<ColorFamily> colour;
  std::vector<Id> sel;
  std::optional<Id> anchor;
  float zoom = 1;
  SortOrder sort_order = SortOrder::Custom;
  CanvasViewMap views;
  bool prefs_dirty = false;
  int prefs_saved = 0;
  mutable EnrichBook book;  // a card's picture asked for queues its making
  mutable ImageLru lru{60};
  std::optional<Id> fetching;

  std::vector<std::string> errors;
  mutable int notified = 0;
  int focused = 0;
  std::vector<Id> opened;
  std::vector<std::pair<std::vector<std::filesystem::path>, std::optional<Point>>> added;
  std::vector<std::pair<Id, std::string>> menus;
  std::vector<EmptyStateAction> actions;
  // The board body's controller, as the board page makes it.
  BoardController ctl{*this, *this, edits};
  BoardBody* body = nullptr;
  mutable bool sync_queued = false;

 private:
  // A coalesced sync of the body, as the window's refresh does.
  void frame() const {
    ++notified;
    if (body && !sync_queued) {
      sync_queued = true;
      QTimer::singleShot(0, body, [this] {
        sync_queued = false;
        body->sync();
      });
    }
  }
};

}  // namespace tessarine::testing_support
