/*
 * Connects the import and export commands, and the workspace's import requests, to the code that
 * carries them out. The import commands first open a panel and pass on what it returns, while the
 * export commands go straight to their export function. A panel can answer long after its command
 * has run, so the callbacks hold the workspace through a QPointer and test it before use.
 */
#include "library_io/transfer_commands.hpp"

#include <QPointer>
#include <memory>

#include "commands/dispatcher.hpp"
#include "i18n/i18n.hpp"
#include "library_io/archive_exports.hpp"
#include "library_io/import_run.hpp"
#include "library_io/sheet_export.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

QString button_text(TextId id) { return QString::fromStdString(std::string(ui_text(id))); }

}  // namespace

void open_import_panel(Workspace& ws, const TransferPanels& panels) {
  platform::PathPromptOptions options;
  options.files = true;
  options.directories = true;
  options.multiple = true;
  options.prompt = button_text(TextId::ImportButton);
  QPointer<Workspace> guard(&ws);
  panels.open_paths(ws.window(), options, [guard](platform::PathsAnswer answer) {
    // The window may have gone while the panel was open, and the answer has two layers: both must
    // hold something before `**answer` may be read.
    if (!guard || !answer || !*answer) return;
    for (const auto& path : **answer) start_import(*guard, path);
  });
}

void open_import_library_panel(Workspace& ws, const TransferPanels& panels) {
  platform::PathPromptOptions options;
  options.files = false;
  options.directories = true;
  options.multiple = false;
  options.prompt = button_text(TextId::ImportLibrary);
  QPointer<Workspace> guard(&ws);
  panels.open_paths(ws.window(), options, [guard](platform::PathsAnswer answer) {
    // The empty test matters here because `front()` on an empty list is undefined; the loop in
    // open_import_panel simply runs zero times.
    if (!guard || !answer || !*answer || (*answer)->empty()) return;
    import_earlier_library(*guard, (*answer)->front());
  });
}

void install_transfer_commands(Dispatcher& dispatcher, Workspace& ws, TransferPanels panels) {
  // The handlers outlive this call, so they share ownership of one constant copy of the panels.
  auto shared = std::make_shared<const TransferPanels>(std::move(panels));
  QPointer<Workspace> guard(&ws);
  // The body is a plain function pointer, so a lambda passed here must capture nothing; the format
  // of a sheet export is therefore written into its lambda.
  auto on = [&](Command command, void (*body)(Workspace&, const TransferPanels&)) {
    // Application-level: the menu bar reaches them also while no widget of the window has the
    // focus. They do nothing once the window is gone.
    dispatcher.on_app(command, [guard, shared, body] {
      if (guard) body(*guard, *shared);
    });
  };
  on(Command::ImportArchive, open_import_panel);
  on(Command::ImportTessarine1, open_import_library_panel);
  on(Command::ExportBoard, export_board);
  on(Command::ExportLibrary, export_library);
  on(Command::ExportSheetPdf, [](Workspace& w, const TransferPanels& p) {
    export_sheet(w, exporting::SheetFormat::Pdf, p);
  });
  on(Command::ExportSheetPng, [](Workspace& w, const TransferPanels& p) {
    export_sheet(w, exporting::SheetFormat::Png, p);
  });
  // Archives among dropped files and the files opened from outside come here.
  Workspace* w = &ws;
  // The workspace is also the context object, so the connection ends with it and the raw pointer
  // needs no guard.
  QObject::connect(w, &Workspace::import_requested, w,
                   [w](const std::filesystem::path& path) { start_import(*w, path); });
}

}  // namespace tessarine::app
