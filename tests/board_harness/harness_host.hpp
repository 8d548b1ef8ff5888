#pragma once
// A window state that runs the board views on their own, for the demonstration window, the
// end-to-end test and the benchmarks: a library on disk, the fields the views use, the real undo
// history, and a line written for every step and selection change.

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/board_host.hpp"
#include "enrich/image_lru.hpp"

namespace tessarine {

class BoardBody;
class BoardController;

namespace harness {

class HarnessHost : public BoardHost {
 public:
  using Report = std::function<void(const std::string&)>;

  explicit HarnessHost(std::filesystem::path library_root);
  ~HarnessHost() override;

  Library& library() override { return lib; }
  uint64_t revision() const override { return rev; }
  const MainView& view() const override { return shown; }
  const std::string& search_text() const override { return search; }
  const TagFilter& tag_filter() const override { return tags; }
  std::optional<ColorFamily> colour_filter() const override { return colour; }
  std::vector<Id>& selection() override { return sel; }
  std::optional<Id>& selection_anchor() override { return anchor; }
  float& grid_zoom() override { return zoom; }
  SortOrder& sort() override { return sort_order; }
  CanvasViewMap& canvas_views() override { return views; }
  void set_prefs_dirty() override {}
  void save_prefs() override {}
  EnrichBook& enrich_book() override { return book; }
  ImageLru& image_lru() override { return *lru; }
  bool is_fetching_metadata(const Id&) const override { return false; }

  History& history() override { return hist; }
  void show_error(const Error& error) override;
  void notify() override;
  void focus_workspace() override {}
  void open_item_editor(const Id& item) override;
  void add_paths(const std::vector<std::filesystem::path>& paths,
                 std::optional<Point> drop_point) override;
  void item_context_menu(const Id& item, const std::string& element_id, QPoint) override;
  std::vector<std::filesystem::path> files_of_item_drag(const ItemDrag& drag) override;
  void empty_state_action(EmptyStateAction) override {}

  void show(MainView view);
  void undo();

  Library lib;
  History hist{lib};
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
  EnrichBook book;
  std::unique_ptr<ImageLru> lru;
  // The board body's controller, as the board page makes it.
  std::unique_ptr<BoardController> ctl;
  BoardBody* body = nullptr;
  Report report;

 private:
  void library_changed();
  std::vector<Id> reported_selection_;
  bool sync_queued_ = false;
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
