/*
 * Runs the board and library archive exports in two stages. export_board and export_library
 * suggest a file name and ask for a path through ask_destination; the answer arrives in a callback
 * that calls export_board_package or export_library_package, which write the archive, show a
 * notice and reveal the result. The window can change or close between the stages, so the
 * callbacks hold copies and a guarded workspace pointer.
 */
#include "library_io/archive_exports.hpp"

#include <QPointer>

#include "i18n/i18n.hpp"
#include "library_io/import_notices.hpp"
#include "tessarine/export/archive_export.hpp"
#include "tessarine/library/store/file_names.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

QString qstr(const std::string& text) { return QString::fromStdString(text); }

// Runs `then` with the chosen path once the save panel answers; a cancelled or failed panel,
// or a window closed meanwhile, does nothing.
void ask_destination(Workspace& ws, const TransferPanels& panels, const std::string& name,
                     std::function<void(Workspace&, const std::filesystem::path&)> then) {
  QPointer<Workspace> guard(&ws);
  panels.save_path(ws.window(), downloads_folder(), qstr(name),
                   [guard, then = std::move(then)](platform::PathAnswer answer) {
                     // The outer test is for a failed panel, the inner one for a panel that gave
                     // no path; only past both may the path be unwrapped twice.
                     if (!guard || !answer || !*answer) return;
                     then(*guard, **answer);
                   });
}

}  // namespace

void export_board(Workspace& ws, const TransferPanels& panels) {
  // Null both when the view is not a board and when the library no longer has that board.
  const Board* board = ws.view_state().view().is_board()
                           ? ws.library().board(ws.view_state().view().board)
                           : nullptr;
  if (!board) {
    ws.show_toast(ToastKind::Error, std::string(ui_text(TextId::OpenBoardToExport)));
    return;
  }
  // Title and id are copied because the board pointer may not last while the panel is open. The id
  // finds the board again when the archive is written.
  std::string title = board->title;
  Id id = board->id;
  ask_destination(ws, panels, store::safe_file_name(title) + ".moodboard",
                  [title, id, panels](Workspace& w, const std::filesystem::path& chosen) {
                    export_board_package(w, chosen, title, id, panels);
                  });
}

void export_library(Workspace& ws, const TransferPanels& panels) {
  ask_destination(ws, panels, "Tessarine Backup.tessarinelib",
                  [panels](Workspace& w, const std::filesystem::path& chosen) {
                    export_library_package(w, chosen, panels);
                  });
}

void export_board_package(Workspace& ws, const std::filesystem::path& chosen,
                          const std::string& title, const Id& board, const TransferPanels& panels) {
  Result<std::filesystem::path> written =
      exporting::export_board_package(ws.library(), board, chosen);
  if (!written) {
    ws.show_toast(ToastKind::Error, export_failed_notice(written.error()));
    return;
  }
  ws.show_toast(ToastKind::Info, board_exported_notice(title));
  // Reveals the path the exporter returned, not `chosen`; without a reveal function the export
  // ends with the notice.
  if (panels.reveal) panels.reveal(*written);
}

void export_library_package(Workspace& ws, const std::filesystem::path& chosen,
                            const TransferPanels& panels) {
  Result<exporting::LibraryExport> written =
      exporting::export_library_package(ws.library(), chosen);
  if (!written) {
    ws.show_toast(ToastKind::Error, export_failed_notice(written.error()));
    return;
  }
  ws.show_toast(ToastKind::Info, library_exported_notice(written->boards));
  if (panels.reveal) panels.reveal(written->destination);
}

}  // namespace tessarine::app
