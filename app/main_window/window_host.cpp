#include "main_window/window_host.hpp"

#include "adding/add_content.hpp"
#include "board/board_controller.hpp"
#include "items/item_commands.hpp"
#include "store/prefs.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

WindowHost::WindowHost(Workspace& workspace) : ws_(workspace) {}

void WindowHost::attach(BoardController& board) {
  QPointer<BoardController> guard = &board;
  ws_.hooks.place_new_canvas_items = [guard](Workspace&, std::optional<Point> drop_point) {
    if (guard) guard->place_new_canvas_items(drop_point);
  };
  ws_.hooks.zoom_canvas = [guard](Workspace&, double factor) {
    if (guard) guard->zoom_canvas(std::nullopt, static_cast<float>(factor));
  };
  QObject::connect(&ws_, &Workspace::view_switched, &board, &BoardController::view_switched);
  QObject::connect(&ws_, &Workspace::list_to_top, &board, &BoardController::scroll_to_top);
  QObject::connect(&board, &BoardController::laid_out, &ws_, &Workspace::set_shown_list);
}

Library& WindowHost::library() { return ws_.library; }
uint64_t WindowHost::revision() const { return ws_.revision; }
const MainView& WindowHost::view() const { return ws_.view; }
const std::string& WindowHost::search_text() const { return ws_.search_text; }
const TagFilter& WindowHost::tag_filter() const { return ws_.tag_filter; }
std::optional<ColorFamily> WindowHost::colour_filter() const { return ws_.colour_filter; }

std::vector<Id>& WindowHost::selection() { return ws_.selection; }
std::optional<Id>& WindowHost::selection_anchor() { return ws_.selection_anchor; }

float& WindowHost::grid_zoom() { return ws_.prefs.zoom; }
SortOrder& WindowHost::sort() { return ws_.prefs.sort; }
CanvasViewMap& WindowHost::canvas_views() { return ws_.prefs.canvasViews; }
void WindowHost::set_prefs_dirty() { ws_.prefs_dirty = true; }
void WindowHost::save_prefs() { tessarine::save_prefs(ws_.prefs, ws_.data_dir); }

EnrichBook& WindowHost::enrich_book() { return ws_.enrich; }
ImageLru& WindowHost::image_lru() { return *ws_.image_lru; }
bool WindowHost::is_fetching_metadata(const Id& item) const {
  return ws_.metadata_in_flight.contains(item);
}

History& WindowHost::history() { return ws_.history(); }

void WindowHost::show_error(const Error& error) {
  ws_.show_toast(ToastKind::Error, error.message());
}
void WindowHost::notify() { ws_.notify(); }
void WindowHost::focus_workspace() { ws_.focus_content(); }

void WindowHost::open_item_editor(const Id& item) {
  if (ws_.hooks.open_item_editor) ws_.hooks.open_item_editor(ws_, item);
}

void WindowHost::add_paths(const std::vector<std::filesystem::path>& paths,
                           std::optional<Point> drop_point) {
  // The body's drops go to the shown board (else the Inbox), which adding picks itself.
  tessarine::add_paths(ws_, paths, std::nullopt, drop_point);
}

void WindowHost::item_context_menu(const Id& item, const std::string& element_id, QPoint global) {
  if (ws_.hooks.item_context_menu) ws_.hooks.item_context_menu(ws_, item, element_id, global);
}

std::vector<std::filesystem::path> WindowHost::files_of_item_drag(const ItemDrag& drag) {
  return files_of_dragged_items(ws_, drag.ids);
}

void WindowHost::empty_state_action(EmptyStateAction action) {
  // Each button does what the command of the same purpose does.
  const auto& run = ws_.hooks.run_command;
  if (!run) return;
  switch (action) {
    case EmptyStateAction::AddImages:
      run(Command::AddImages);
      return;
    case EmptyStateAction::AddLink:
      run(Command::AddLink);
      return;
    case EmptyStateAction::NewNote:
      run(Command::NewNote);
      return;
    case EmptyStateAction::NewBoard:
      run(Command::NewBoard);
      return;
    case EmptyStateAction::Import:
      run(Command::ImportArchive);
      return;
  }
}

}  // namespace tessarine
