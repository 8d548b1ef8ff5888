/*
 * Carries out what the user does on a board card by calling the workspace, its history and the
 * shared item commands. Starring and trashing run inside a history step, while exporting and drops
 * hand over to code used elsewhere.
 */
#include "home/board_card_actions.hpp"

#include "adding/add_content.hpp"
#include "i18n/i18n.hpp"
#include "items/item_commands.hpp"
#include "tessarine/base/clock.hpp"
#include "tessarine/library/edits/board_card_edits.hpp"
#include "tessarine/library/edits/trash_edits.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

void toggle_board_star_step(Workspace& workspace, const Id& board) {
  (void)workspace.history().step(std::string(ui_text(TextId::LabelChange)),
                                 [&] { return toggle_board_star(workspace.library(), board); });
}

void trash_board_step(Workspace& workspace, const Id& board_id) {
  const Board* board = workspace.library().board(board_id);
  // The title is copied before the step, because the board may no longer be reachable through this
  // pointer once it is trashed. An unknown board gives an empty title.
  const std::string title = board ? board->title : std::string();
  const TimeMs when = now_ms();
  Status status = workspace.history().step(std::string(ui_text(TextId::LabelDeleteBoard)), [&] {
    return trash_board(workspace.library(), board_id, when);
  });
  // A failed step leaves the shown view alone and brings no notice.
  if (!status) return;
  if (workspace.view_state().view() == MainView::board_view(board_id))
    workspace.set_view(MainView::boards());
  workspace.show_toast(ToastKind::Info,
                       fill_placeholders(ui_text(TextId::TitleMovedToTrash), {{"title", title}}));
}

void export_board_from_menu(Workspace& workspace, const Id& board) {
  // The view is switched first, since the command carries no board id.
  workspace.set_view(MainView::board_view(board));
  emit workspace.command_requested(Command::ExportBoard);
}

void move_to_board_on_drop(Workspace& workspace, const Id& board, const std::vector<Id>& items) {
  move_to_board(workspace, items, board);
}

void on_board_card_files_dropped(Workspace& workspace, const Id& board,
                                 const std::vector<std::filesystem::path>& paths) {
  add_paths(workspace, paths, board);
}

}  // namespace tessarine
