#pragma once
// The one owner that runs the board views on their own: in the demonstration windows, the board
// views' tests and end-to-end test, and the benchmarks. A library on disk, the state the views
// show, the real undo history and edits, a record of every intent the views told, and, when
// `report` is set, a line written for every step, error, selection change and intent.

#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/board_controller.hpp"
#include "board/board_intents.hpp"
#include "board/board_source.hpp"
#include "board/history_board_edits.hpp"
#include "enrich/image_lru.hpp"
#include "workspace/history.hpp"

namespace tessarine {

namespace app {
class BoardBody;
}  // namespace app

namespace harness {

class HarnessHost : public app::BoardSource, public app::BoardIntents {
 public:
  using Report = std::function<void(const std::string&)>;

  explicit HarnessHost(std::filesystem::path library_root);
  ~HarnessHost() override;

  const Library& library() const override { return lib; }
  uint64_t revision() const override { return rev; }
  query::ItemIndex& item_index() const override {
    index.sync(lib);
    return index;
  }
  const board::MainView& view() const override { return shown; }
  const std::string& search_text() const override { return search; }
  const board::TagFilter& tag_filter() const override { return tags; }
  std::optional<query::ColorFamily> colour_filter() const override { return colour; }
  const std::vector<Id>& selection() const override { return sel; }
  const std::optional<Id>& selection_anchor() const override { return anchor; }
  float grid_zoom() const override { return zoom; }
  query::SortOrder sort() const override { return sort_order; }
  const app::CanvasViewMap& canvas_views() const override { return views; }
  const enrich::EnrichBook& enrich_book() const override { return book; }
  bool is_fetching_metadata(const Id& item) const override { return fetching == item; }
  std::vector<std::filesystem::path> files_of_items(const std::vector<Id>& ids) const override;
  app::ImageLru& image_lru() const override { return lru; }
  enrich::CardImage card_image(const Item& item) const override;

  void notify() override;
  void select(std::vector<Id> ids, std::optional<Id> from) override;
  void open_item(const Id& item) override;
  void item_menu(const Id& item, const std::string& element_id, QPoint) override;
  void files_dropped(const std::vector<std::filesystem::path>& paths,
                     std::optional<Point> drop_point) override;
  void set_canvas_view(const Id& board, std::optional<board::View> view) override;
  void set_grid_zoom(float z) override;
  void set_sort(query::SortOrder order) override;
  void empty_state_action(app::EmptyStateAction action) override { actions.push_back(action); }
  void focus_content() override { ++focused; }

  void show_error(const Error& error);

  // Shows a view, as the window's view switch does.
  void show(board::MainView view);
  // Undoes the newest step of the history; false when there is none.
  bool undo() { return hist.undo(); }
  // The history's undo stack, oldest first.
  const std::vector<undo::UndoEntry>& steps() const { return hist.undo_stack(); }

  // Records made through the store, kept in memory as after an open. They throw when the store
  // refuses, which fails the test that asked for them.
  Id add_board(const std::string& title = "Board", BoardLayout layout = BoardLayout::Grid);
  Id add_card(const Id& on, ItemKind kind, double order, uint32_t w = 0, uint32_t h = 0,
              std::optional<CanvasRect> rect = std::nullopt, std::string title = {});

  Library lib;

  mutable query::ItemIndex index;
  app::History hist{lib};
  app::HistoryBoardEdits edits{hist, lib};
  uint64_t rev = 1;
  board::MainView shown = board::MainView::all_items();
  std::string search;
  board::TagFilter tags;
  std::optional<query::ColorFamily> colour;
  std::vector<Id> sel;
  std::optional<Id> anchor;
  float zoom = 1;
  query::SortOrder sort_order = query::SortOrder::Custom;
  app::CanvasViewMap views;
  mutable enrich::EnrichBook book;  // a card's picture asked for queues its making
  mutable app::ImageLru lru{60};
  std::optional<Id> fetching;
  // The board body's controller, as the board page makes it.
  app::BoardController ctl{*this, *this, edits};
  app::BoardBody* body = nullptr;
  Report report;

  // What the views told.
  std::vector<std::string> errors;
  mutable int notified = 0;
  int focused = 0;
  bool prefs_dirty = false;
  int prefs_saved = 0;
  std::vector<Id> opened;
  std::vector<std::pair<std::vector<std::filesystem::path>, std::optional<Point>>> added;
  std::vector<std::pair<Id, std::string>> menus;
  std::vector<app::EmptyStateAction> actions;

 private:
  void library_changed();
  // The selection as last reported, and a sync of the body, coalesced as the window's refresh.
  void frame() const;
  mutable std::vector<Id> reported_selection_;
  mutable bool sync_queued_ = false;
};

// Boards for looking at the views: "Rows" (grid) and "Canvas" with `per_board` cards each of
// the four kinds: pictures of varied shapes and colours, notes, bookmarks and documents with a
// page picture. Pictures are small files written into the library.
// Cards are kept in memory only (their boards' folders exist, so edits can be saved) unless
// `on_disk` asks for a whole library folder.
struct DemoBoards {
  Id rows;
  Id canvas;
};
struct DemoOptions {
  size_t per_board = 200;
  bool rows = true;
  bool canvas = true;
  uint32_t seed = 7;
  // Writes the library as a folder the program itself opens: the manifest, every board and
  // item file, pictures of larger and more varied sizes, and real PDF files for documents
  // (whose page pictures the program then makes itself).
  bool on_disk = false;
};
DemoBoards make_demo_library(HarnessHost& host, const DemoOptions& options);

}  // namespace harness
}  // namespace tessarine
