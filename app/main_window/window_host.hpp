#pragma once
// The board views' owner in the real main window: what they show, read from the workspace,
// and what the user did in them and in the board header, applied to the workspace (its
// selection, view and filters, preferences, item editor and menus, adding, the board dialogs).
// Their undoable edits go through the workspace's history.

#include "board/board_intents.hpp"
#include "board/board_source.hpp"
#include "board/header/header_intents.hpp"

namespace tessarine::app {

class BoardController;
class Workspace;

class WindowHost : public BoardSource, public BoardIntents, public HeaderIntents {
 public:
  explicit WindowHost(Workspace& workspace);

  // Joins the board body's controller to the workspace: the workspace's own passes place new
  // canvas items through it (the workspace only asks for it), a view switch and new items at
  // the top reach it, and the workspace keeps each list it lays out.
  void attach(BoardController& board);

  // ---- what the views show ----
  const Library& library() const override;
  uint64_t revision() const override;
  query::ItemIndex& item_index() const override;
  const board::MainView& view() const override;
  const std::string& search_text() const override;
  const board::TagFilter& tag_filter() const override;
  std::optional<query::ColorFamily> colour_filter() const override;
  const std::vector<Id>& selection() const override;
  const std::optional<Id>& selection_anchor() const override;
  float grid_zoom() const override;
  query::SortOrder sort() const override;
  const CanvasViewMap& canvas_views() const override;
  const enrich::EnrichBook& enrich_book() const override;
  bool is_fetching_metadata(const Id& item) const override;
  std::vector<std::filesystem::path> files_of_items(const std::vector<Id>& ids) const override;
  ImageLru& image_lru() const override;
  enrich::CardImage card_image(const Item& item) const override;

  // ---- what the user did ----
  void notify() override;
  void select(std::vector<Id> ids, std::optional<Id> anchor) override;
  void open_item(const Id& item) override;
  void item_menu(const Id& item, const std::string& element_id, QPoint global) override;
  void files_dropped(const std::vector<std::filesystem::path>& paths,
                     std::optional<Point> canvas_point) override;
  void set_canvas_view(const Id& board, std::optional<board::View> view) override;
  void set_grid_zoom(float zoom) override;
  void set_sort(query::SortOrder order) override;
  void empty_state_action(EmptyStateAction action) override;
  void focus_content() override;

  // ---- what the user did in the header ----
  void show_boards() override;
  void rename_board(const Id& board) override;
  void choose_tag_filter(const board::TagFilter& chosen) override;
  void toggle_colour_filter(query::ColorFamily family) override;
  void new_tag(const Id& board) override;
  void rename_tag(const Id& board, const Id& tag) override;

 private:
  Workspace& ws_;
};

}  // namespace tessarine::app
