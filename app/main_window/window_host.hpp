#pragma once
// The board views' window state for the real main window: every field and operation they use,
// read from and run on the workspace.

#include "board/board_host.hpp"

namespace tessarine {

class BoardController;
class Workspace;

class WindowHost : public BoardHost {
 public:
  explicit WindowHost(Workspace& workspace);

  // Joins the board body's controller to the workspace: the workspace's own passes place new
  // canvas items and zoom the canvas through it (it knows them only as hooks), a view switch
  // and new items at the top reach it, and the workspace keeps each list it lays out.
  void attach(BoardController& board);

  Workspace& workspace() { return ws_; }

  Library& library() override;
  uint64_t revision() const override;
  const MainView& view() const override;
  const std::string& search_text() const override;
  const TagFilter& tag_filter() const override;
  std::optional<ColorFamily> colour_filter() const override;

  std::vector<Id>& selection() override;
  std::optional<Id>& selection_anchor() override;

  float& grid_zoom() override;
  SortOrder& sort() override;
  CanvasViewMap& canvas_views() override;
  void set_prefs_dirty() override;
  void save_prefs() override;

  EnrichBook& enrich_book() override;
  ImageLru& image_lru() override;
  bool is_fetching_metadata(const Id& item) const override;

  History& history() override;
  void show_error(const Error& error) override;
  void notify() override;
  void focus_workspace() override;
  void open_item_editor(const Id& item) override;
  void add_paths(const std::vector<std::filesystem::path>& paths,
                 std::optional<Point> drop_point) override;
  void item_context_menu(const Id& item, const std::string& element_id, QPoint global) override;
  std::vector<std::filesystem::path> files_of_item_drag(const ItemDrag& drag) override;
  void empty_state_action(EmptyStateAction action) override;

 private:
  Workspace& ws_;
};

}  // namespace tessarine
