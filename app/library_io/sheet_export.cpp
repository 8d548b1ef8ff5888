/*
 * Exports the items the window shows as a sheet file. export_sheet has shown_sheet_job build a job
 * from the shown layout, then asks for a path; write_sheet_export writes the file in the
 * background, and finish_sheet_export clears the busy status and reports the outcome. The job is
 * built before the panel opens and is not rebuilt, so a change of view in the meantime does not
 * change which items are exported.
 */
#include "library_io/sheet_export.hpp"

#include <QPointer>
#include <memory>

#include "i18n/i18n.hpp"
#include "library_io/import_notices.hpp"
#include "tessarine/base/clock.hpp"
#include "tessarine/board/canvas_rects.hpp"
#include "tessarine/export/archive_export.hpp"
#include "tessarine/export/sheet_builder.hpp"
#include "tessarine/library/store/file_names.hpp"
#include "text/formats.hpp"
#include "ui/background.hpp"
#include "workspace/workspace.hpp"
#include "write_sheet.hpp"

namespace tessarine::app {

namespace {

constexpr int64_t kDayMs = 86'400'000;

std::string today_text() {
  int64_t ms = now_ms();
  // Division rounds toward zero, so a negative time with a remainder needs one day less: -1 ms
  // gives 0 - 1 = -1, the day before day 0, while exactly -86,400,000 ms gives -1 without the
  // correction.
  int64_t days = ms / kDayMs - (ms % kDayMs < 0 ? 1 : 0);
  CivilDate date = civil_from_days(days);
  return format_date(date.year, date.month, date.day, true);
}

exporting::SheetKindLabels kind_labels() {
  exporting::SheetKindLabels labels;
  // Labels are stored at the kind's enum value, so a kind added to ItemKind must also be added to
  // this list to get its label.
  for (ItemKind kind : {ItemKind::Image, ItemKind::Note, ItemKind::Bookmark, ItemKind::Document}) {
    labels[static_cast<size_t>(kind)] = std::string(kind_fallback_title(kind));
  }
  return labels;
}

}  // namespace

std::optional<exporting::SheetJob> shown_sheet_job(const Workspace& ws) {
  const board::JustifiedLayout* layout = ws.shown_list();
  // A layout kept from another view is not what the window shows.
  if (!ws.view_state().view().shows_items() || !layout ||
      !(layout->key.view == ws.view_state().view()) || layout->ids.empty()) {
    return std::nullopt;
  }
  exporting::SheetRequest request;
  if (ws.view_state().view().is_board()) {
    const Board* board = ws.library().board(ws.view_state().view().board);
    // A board that is gone from the library gives an empty title rather than ending the export.
    request.title = board ? board->title : std::string();
  } else {
    request.title = std::string(ui_text(TextId::AllItems));
  }
  // The sheet takes the items in the order of the shown layout.
  request.items = layout->ids;
  // Rectangles are set only for a canvas board; for other views the request keeps its default.
  if (ws.canvas_board()) request.canvas = board::canvas_rects(ws.library(), layout);
  request.count_text = [](uint64_t n) { return plural(TextId::NItems, n); };
  request.date_text = today_text();
  return exporting::build_sheet_job(ws.library(), ws.cache_dir(), request, kind_labels());
}

void export_sheet(Workspace& ws, exporting::SheetFormat format, const TransferPanels& panels) {
  std::optional<exporting::SheetJob> job = shown_sheet_job(ws);
  if (!job) {
    ws.show_toast(ToastKind::Error, std::string(ui_text(TextId::OpenBoardForSheet)));
    return;
  }
  // The title has to be read here, before the job is moved away below.
  std::string name = store::safe_file_name(job->title) + "." + exporting::sheet_extension(format);
  auto shared_job = std::make_shared<exporting::SheetJob>(std::move(*job));
  QPointer<Workspace> guard(&ws);
  panels.save_path(ws.window(), downloads_folder(), QString::fromStdString(name),
                   [guard, shared_job, format, panels](platform::PathAnswer answer) {
                     if (!guard || !answer || !*answer) return;
                     // Moves the job out of the shared pointer, so this callback can serve only
                     // one answer.
                     write_sheet_export(*guard, std::move(*shared_job), **answer, format, panels);
                   });
}

void write_sheet_export(Workspace& ws, exporting::SheetJob job, const std::filesystem::path& chosen,
                        exporting::SheetFormat format, const TransferPanels& panels) {
  // The chosen name may lack the format's extension; the completed path is used for both writing
  // and revealing.
  std::filesystem::path destination =
      exporting::ensure_extension(chosen, exporting::sheet_extension(format));
  ws.enrichment().set_busy_status(std::string(ui_text(TextId::ExportingSheet)));
  ws.notify();
  // Kept apart for the closing notice, as the job is moved on the next line.
  std::string title = job.title;
  auto shared_job = std::make_shared<const exporting::SheetJob>(std::move(job));
  QPointer<Workspace> guard(&ws);
  run_in_background<Status>(
      &ws,
      [shared_job, destination, format] {
        // The background part works on the job, path and format alone and does not touch the
        // workspace, which may close meanwhile.
        return sheet::write_sheet(*shared_job, destination, format);
      },
      [guard, title, destination, panels](Status result) {
        if (guard) finish_sheet_export(*guard, title, result, destination, panels);
      });
}

void finish_sheet_export(Workspace& ws, const std::string& title, const Status& result,
                         const std::filesystem::path& destination, const TransferPanels& panels) {
  // Cleared before the result is looked at, so a failed export does not leave the busy status
  // showing.
  ws.enrichment().set_busy_status(std::nullopt);
  ws.notify();
  if (!result) {
    ws.show_toast(ToastKind::Error, export_failed_notice(result.error()));
    return;
  }
  ws.show_toast(ToastKind::Info, board_exported_notice(title));
  if (panels.reveal) panels.reveal(destination);
}

}  // namespace tessarine::app
