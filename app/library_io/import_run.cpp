#include "library_io/import_run.hpp"

#include <functional>
#include <memory>
#include <system_error>
#include <utility>

#include "i18n/i18n.hpp"
#include "library_io/import_notices.hpp"
#include "library_io/show_board.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/base/utf8.hpp"
#include "tessarine/import/import_path.hpp"
#include "tessarine/import/legacy_data_folder.hpp"
#include "ui/background.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

constexpr std::string_view kLog = "Tessarine::workspace";

using Importer = std::function<Result<import::ImportReport>(Library&)>;

// The last component of the path as text; a trailing separator does not hide it.
std::string file_name_text(const std::filesystem::path& path) {
  std::filesystem::path name = path.filename();
  if (name.empty() && path.has_relative_path()) name = path.parent_path().filename();
  return utf8_lossy(name.string());
}

void run_import(Workspace& ws, std::string status, Importer importer) {
  // The records and stamps are shared copy-on-write, so the copy costs nothing here; the
  // stamps at the start are kept apart, since the import changes the copy's.
  auto stamps = std::make_shared<const StampMap>(ws.library().stamps);
  auto copy = std::make_shared<Library>(ws.library());
  ws.enrichment().set_busy_status(std::move(status));
  ws.notify();
  QPointer<Workspace> guard(&ws);
  run_in_background<std::shared_ptr<ImportOutcome>>(
      &ws,
      [copy, importer = std::move(importer)] {
        Result<import::ImportReport> result = importer(*copy);
        return std::make_shared<ImportOutcome>(ImportOutcome{std::move(*copy), std::move(result)});
      },
      [guard, stamps](std::shared_ptr<ImportOutcome> outcome) {
        if (guard) apply_import_result(*guard, std::move(*outcome), *stamps);
      });
}

}  // namespace

void start_import(Workspace& ws, const std::filesystem::path& path) {
  std::string status =
      fill_placeholders(ui_text(TextId::ImportingName), {{"name", file_name_text(path)}});
  run_import(ws, std::move(status),
             [path](Library& lib) { return import::import_path(lib, path); });
}

void import_earlier_library(Workspace& ws, const std::filesystem::path& folder) {
  std::error_code ec;
  (void)std::filesystem::status(folder / "data.sqlite", ec);
  if (ec) {
    ws.show_toast(ToastKind::Error, std::string(ui_text(TextId::NoTessarine1Library)));
    return;
  }
  run_import(ws, std::string(ui_text(TextId::ImportingTessarine1)),
             [folder](Library& lib) { return import::import_legacy_data_folder(lib, folder); });
}

void apply_import_result(Workspace& ws, ImportOutcome outcome, const StampMap& stamps_at_start) {
  ws.enrichment().set_busy_status(std::nullopt);
  if (!outcome.result) {
    ws.notify();
    ws.show_toast(ToastKind::Error, import_failed_notice(outcome.result.error()));
    return;
  }
  const import::ImportReport& report = *outcome.result;
  // The window moved to another library folder while the import ran: the import wrote into the
  // folder it started on, and its copy must not take the place of the other library.
  const bool same_library = outcome.library.root == ws.library().root;
  if (same_library) {
    ws.replace_library(std::move(outcome.library), stamps_at_start);
    ws.clear_history();
    ws.library_changed();
    ws.rescan_library();
  } else {
    log::warn(kLog, "import into {} ended after the library moved to {}", outcome.library.root,
              ws.library().root);
    ws.notify();
  }
  ws.show_toast(ToastKind::Info, import_done_notice(report));
  if (std::optional<std::string> warning = import_warnings_notice(report)) {
    log::warn(kLog, "{}", import_warnings_log(report.messages));
    ws.show_toast(ToastKind::Warning, std::move(*warning));
  }
  if (same_library && report.boards > 0) {
    if (std::optional<Id> board = board_to_show_after_import(ws.library())) {
      show_board(ws, *board);
    }
  }
}

}  // namespace tessarine::app
