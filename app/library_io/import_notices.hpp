#pragma once
// What the window says after an import or an archive export: the notice texts in the current
// language and the warning log line. Plain functions, so the window only shows what they give.

#include <optional>
#include <string>
#include <vector>

#include "tessarine/base/error.hpp"
#include "tessarine/import/report.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::app {

// "Imported {boards} with {items}", counts in their plural forms.
std::string import_done_notice(const import::ImportReport& report);
// "{n} entries could not be imported. First: {first}"; none when nothing was skipped.
std::optional<std::string> import_warnings_notice(const import::ImportReport& report);
// "import warnings: [" then one line per message, quoted and escaped, then "]".
std::string import_warnings_log(const std::vector<std::string>& messages);
// "Import failed: {error}" with the error's whole chain.
std::string import_failed_notice(const Error& error);

// The board to show once an import added boards: the one not in the trash with the greatest
// `createdAt`, the later one in board order on equal times.
std::optional<Id> board_to_show_after_import(const Library& library);

// "Exported “{title}”", "Exported {n} boards" and "Export failed: {error}".
std::string board_exported_notice(const std::string& title);
std::string library_exported_notice(size_t boards);
std::string export_failed_notice(const Error& error);

}  // namespace tessarine::app
