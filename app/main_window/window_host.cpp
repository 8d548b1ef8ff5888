/*
 * Stands between the board controller and the workspace. The getters forward to the workspace on
 * each call and cache nothing, so a change there shows at the next read. The user's actions go the
 * other way: some become signals of the workspace for other parts to answer, some change its view
 * state, selection or preferences directly, and some open a dialog. attach adds the connections by
 * which the two sides tell each other of view switches, new canvas items and finished layouts.
 */
#include "main_window/window_host.hpp"

#include "adding/add_content.hpp"
#include "board/board_controller.hpp"
#include "board/board_dialogs.hpp"
#include "store/prefs.hpp"
#include "tessarine/library/edits/item_moves.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "workspace/link_previews.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

WindowHost::WindowHost(Workspace& workspace) : ws_(workspace) {}

// Call it once for a controller: Qt keeps duplicate connections, so a second call would run each
// of these reactions twice.
void WindowHost::attach(BoardController& board) {
  BoardController* controller = &board;
  Workspace* ws = &ws_;
  // Ends with the controller: a workspace outliving its window's views (tests) reaches no dead one.
  QObject::connect(ws, &Workspace::canvas_items_to_place, controller,
                   [controller, ws](std::optional<Point> drop_point) {
                     controller->place_new_canvas_items(ws->library(), drop_point);
                   });
  QObject::connect(&ws_, &Workspace::view_switched, &board, &BoardController::view_switched);
  QObject::connect(&ws_, &Workspace::list_to_top, &board, &BoardController::scroll_to_top);
  // This one runs from the controller to the workspace, which thereby learns the list as it was
  // last laid out.
  QObject::connect(&board, &BoardController::laid_out, &ws_, &Workspace::set_shown_list);
}

const Library& WindowHost::library() const { return ws_.library(); }
uint64_t WindowHost::revision() const { return ws_.revision(); }
query::ItemIndex& WindowHost::item_index() const { return ws_.item_index(); }
const board::MainView& WindowHost::view() const { return ws_.view_state().view(); }
const std::string& WindowHost::search_text() const { return ws_.view_state().search_text(); }
const board::TagFilter& WindowHost::tag_filter() const { return ws_.view_state().tag_filter(); }
std::optional<query::ColorFamily> WindowHost::colour_filter() const {
  return ws_.view_state().colour_filter();
}
const std::vector<Id>& WindowHost::selection() const { return ws_.selection().ids(); }
const std::optional<Id>& WindowHost::selection_anchor() const { return ws_.selection().anchor(); }
float WindowHost::grid_zoom() const { return ws_.view_state().zoom(); }
query::SortOrder WindowHost::sort() const { return ws_.prefs().sort; }
const CanvasViewMap& WindowHost::canvas_views() const { return ws_.prefs().canvasViews; }
const enrich::EnrichBook& WindowHost::enrich_book() const { return ws_.enrichment().enrich(); }

bool WindowHost::is_fetching_metadata(const Id& item) const {
  // The qualified name is needed: unqualified, the lookup would stop at this one-argument member
  // and never reach the free function.
  return tessarine::app::is_fetching_metadata(ws_, item);
}

std::vector<std::filesystem::path> WindowHost::files_of_items(const std::vector<Id>& ids) const {
  return edits::original_files_of(ws_.library(), ids);
}

ImageLru& WindowHost::image_lru() const { return ws_.enrichment().image_lru(); }

enrich::CardImage WindowHost::card_image(const Item& item) const {
  enrich::EnrichBook& book = ws_.enrichment().enrich();
  // Measured before the call, because card_image_source gets the book itself and may add a request
  // to its queue. Going from 3 to 4 asks for a refresh; staying at 3 does not, so looking up a
  // picture that queues nothing causes no further refresh.
  const size_t queued = book.queue.size();
  enrich::CardImage image =
      enrich::card_image_source(book, item, store::asset_path(ws_.library(), item));
  // A new picture request is picked up by the next refresh's enrichment step.
  if (book.queue.size() != queued) ws_.notify();
  return image;
}

void WindowHost::notify() { ws_.notify(); }

// Replaces the ids and the anchor together. It makes no notify() call itself, unlike the filter
// choices further down.
void WindowHost::select(std::vector<Id> ids, std::optional<Id> anchor) {
  ws_.selection().set(std::move(ids), std::move(anchor));
}

void WindowHost::open_item(const Id& item) { emit ws_.item_editor_requested(item); }

void WindowHost::item_menu(const Id& item, const std::string& element_id, QPoint global) {
  emit ws_.item_menu_requested(item, element_id, global);
}

void WindowHost::files_dropped(const std::vector<std::filesystem::path>& paths,
                               std::optional<Point> canvas_point) {
  // The body's drops go to the shown board (else the Inbox), which adding picks itself.
  add_paths(ws_, paths, std::nullopt, canvas_point);
}

void WindowHost::set_canvas_view(const Id& board, std::optional<board::View> view) {
  ws_.open_library().change_prefs_later([&](Prefs& prefs) {
    if (view) {
      prefs.canvasViews[board] = *view;
    } else {
      // Without a view the board's entry is removed instead of being stored empty.
      prefs.canvasViews.erase(board);
    }
  });
}

void WindowHost::set_grid_zoom(float zoom) {
  // Saved with the preferences by the workspace.
  ws_.view_state().set_zoom(zoom);
}

// The sort order lives in the preferences, while zoom and the filters live in the view state;
// sort() reads it from the preferences too.
void WindowHost::set_sort(query::SortOrder order) {
  ws_.open_library().change_prefs([order](Prefs& prefs) { prefs.sort = order; });
}

// Nothing is run directly here: install_window_commands connects command_requested to the
// dispatcher, which runs the command.
void WindowHost::empty_state_action(EmptyStateAction action) {
  // Each button does what the command of the same purpose does.
  auto run = [this](Command command) { emit ws_.command_requested(command); };
  // There is no default case, so a compiler that checks switches can report an enumerator added
  // without a branch. A value matching no case runs nothing.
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

void WindowHost::focus_content() { ws_.focus_content(); }

void WindowHost::show_boards() { ws_.set_view(board::MainView::boards()); }

// Returns no result: the dialog gets the window, the library and the history, and this method
// changes nothing itself.
void WindowHost::rename_board(const Id& board) {
  open_rename_board_dialog({ws_.window(), ws_.library(), ws_.history()}, board);
}

void WindowHost::choose_tag_filter(const board::TagFilter& chosen) {
  // All and Untagged choose themselves; a tag's chip chooses the tag, or All when it is the
  // chosen one already. The selection stays.
  ViewState& vs = ws_.view_state();
  // With tag A chosen, choosing A again gives All, and choosing B gives B. The kind is tested as
  // well because choosing Untagged twice must leave Untagged chosen, not switch to All.
  if (chosen.kind == board::TagFilter::Kind::Tag && vs.tag_filter() == chosen) {
    vs.set_tag_filter(board::TagFilter::all());
  } else {
    vs.set_tag_filter(chosen);
  }
  ws_.notify();
}

void WindowHost::toggle_colour_filter(query::ColorFamily family) {
  // The family, or no colour filter when it is the chosen one already; empties the selection.
  ViewState& vs = ws_.view_state();
  // An empty filter equals no family, so the first choice sets the family and the same choice
  // again clears it. The explicit optional is needed because nullopt and a plain family have no
  // common type for the conditional.
  vs.set_colour_filter(vs.colour_filter() == family ? std::nullopt
                                                    : std::optional<query::ColorFamily>(family));
  // Emptied before notify(), so the refresh sees the new filter and the empty selection together,
  // and no item hidden by the filter stays selected.
  ws_.selection().clear_ids();
  ws_.notify();
}

void WindowHost::new_tag(const Id& board) {
  open_new_tag_dialog({ws_.window(), ws_.library(), ws_.history()}, board, {});
}

void WindowHost::rename_tag(const Id& board, const Id& tag) {
  open_rename_tag_dialog({ws_.window(), ws_.library(), ws_.history()}, board, tag);
}

}  // namespace tessarine::app
