#pragma once
// An owner that runs the board views on their own, for the demonstration window, the
// end-to-end test and the benchmarks: a library on disk, the state the views show, the real undo
// history and edits, and a line written for every step, selection change and intent.

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/board_intents.hpp"
#include "board/board_source.hpp"
#include "board/history_board_edits.hpp"
#include "enrich/image_lru.hpp"
#include "workspace/history.hpp"

namespace tessarine {

class BoardBody;
class BoardController;

namespace harness {

class HarnessHost : public BoardSource, public BoardIntents {
 public:
  using Report = std::function<void(const std::string&)>;

  explicit HarnessHost(std::filesystem::path library_root);
  ~HarnessHost() override;

  const Library& library() const override { return lib; }
  uint64_t revision() const override { return rev; }
  const MainView& view() const override { return shown; }
  const std::string& search_text() const override { return search; }
  const TagFilter& tag_filter() const override { return tags; }
  std::optional<ColorFamily> colour_filter() const override { return colour; }
  const std::vector<Id>& selection() const override { return sel; }
  const std::optional<Id>& selection_anchor() const override { return anchor; }
  float grid_zoom() const override { return zoom; }
  SortOrder sort() const override { return sort_order; }
  const CanvasViewMap& canvas_views() const override { return views; }
  const EnrichBook& enrich_book() const override { return book; }
  bool is_fetching_metadata(const Id&) const override { return false; }
  std::vector<std::filesystem::path> files_of_items(const std::vector<Id>& ids) const override;
  ImageLru& image_lru() const override { return *lru; }
  CardImage card_image(const Item& item) const override;

  void notify() override;
  void select(std::vector<Id> ids, std::optional<Id> from) override;
  void open_item(const Id& item) override;
  void item_menu(const Id& item, const std::string& element_id, QPoint) override;
  void files_dropped(const std::vector<std::filesystem::path>& paths,
                     std::optional<Point> drop_point) override;
  void set_canvas_view(const Id& board, std::optional<View> view) override;
  void set_grid_zoom(float z) override { zoom = z; }
  void set_sort(SortOrder order) override { sort_order = order; }
  void empty_state_action(EmptyStateAction) override {}
  void focus_content() override {}

  void show_error(const Error& error);

  void show(MainView view);
  void undo();

  Library lib;
  History hist{lib};
  HistoryBoardEdits edits{hist, lib};
  uint64_t rev = 1;
  MainView shown = MainView::all_items();
  std::string search;
  TagFilter tags;
  std::optional<ColorFamily> colour;
  std::vector<Id> sel;
  std::optional<Id> anchor;
  float zoom = 1;
  SortOrder sort_order = SortOrder::Custom;
  CanvasViewMap views;
  mutable EnrichBook book;  // a card's picture asked for queues its making
  std::unique_ptr<ImageLru> lru;
  // The board body's controller, as the board page makes it.
  std::unique_ptr<BoardController> ctl;
  BoardBody* body = nullptr;
  Report report;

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
