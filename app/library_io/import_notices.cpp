/*
 * Builds the texts for finished or failed imports and exports and picks the board to show after an
 * import. The texts start from a phrase in the current language, into which counts, titles or
 * error messages are put; the log text is the exception and is not translated.
 */
#include "library_io/import_notices.hpp"

#include "i18n/current_language.hpp"
#include "i18n/placeholders.hpp"
#include "i18n/plural.hpp"
#include "tessarine/import/source_files.hpp"
#include "tessarine/library/query/query.hpp"

namespace tessarine::app {

namespace {}  // namespace

std::string import_done_notice(const import::ImportReport& report) {
  // Each count gets its own plural form before both go into the sentence, so 1 board and 3 items
  // come out right side by side.
  std::string boards = plural(TextId::NBoards, report.boards);
  std::string items = plural(TextId::NItems, report.items);
  return fill_placeholders(ui_text(TextId::ImportedBoardsItems),
                           {{"boards", boards}, {"items", items}});
}

std::optional<std::string> import_warnings_notice(const import::ImportReport& report) {
  if (report.messages.empty()) return std::nullopt;
  // The number of messages picks the phrase first; its `first` placeholder is filled afterwards.
  return fill_placeholders(plural(TextId::NEntriesFailed, report.messages.size()),
                           {{"first", report.messages.front()}});
}

std::string import_warnings_log(const std::vector<std::string>& messages) {
  std::string out = "import warnings: [\n";
  for (const auto& m : messages) out += "    " + import::quoted_name(m) + ",\n";
  out += "]";
  return out;
}

std::string import_failed_notice(const Error& error) {
  return fill_placeholders(ui_text(TextId::ImportFailed), {{"error", error.message()}});
}

std::optional<Id> board_to_show_after_import(const Library& library) {
  std::optional<Id> best;
  TimeMs best_time = 0;
  for (const Board* b : query::sorted_boards(library)) {
    // The first board is taken whatever its time, and `>=` lets a later one win a tie: times 5, 9,
    // 9 give the third board. A library without boards gives nullopt.
    if (!best || b->createdAt >= best_time) {
      best = b->id;
      best_time = b->createdAt;
    }
  }
  return best;
}

std::string board_exported_notice(const std::string& title) {
  return fill_placeholders(ui_text(TextId::ExportedTitle), {{"title", title}});
}

std::string library_exported_notice(size_t boards) {
  return plural(TextId::ExportedNBoards, boards);
}

std::string export_failed_notice(const Error& error) {
  return fill_placeholders(ui_text(TextId::ExportFailed), {{"error", error.message()}});
}

}  // namespace tessarine::app
