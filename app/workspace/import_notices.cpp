/*
 * Turns the outcome of imports and exports into text for the user and the log, and picks the board
 * to show after an import. Counted phrases are built first and then filled into a larger text or
 * given further placeholders. The functions only return values; showing or logging them is left to
 * the caller.
 */
#include "workspace/import_notices.hpp"

#include "i18n/current_language.hpp"
#include "i18n/placeholders.hpp"
#include "i18n/plural.hpp"
#include "tessarine/library/query.hpp"

namespace tessarine {

namespace {

// A message as a quoted, escaped string the way a list of texts is shown in the log.
std::string debug_quoted(const std::string& s) {
  static const char* hex = "0123456789abcdef";
  std::string out = "\"";
  for (char c : s) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
    // below. Unsigned, they reach the last branch unchanged, which keeps UTF-8 text whole.
    unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (u < 0x20 || u == 0x7F) {
          out += "\\u{";
          if (u >= 16) out += hex[u >> 4];
          out += hex[u & 15];
          out += '}';
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace

std::string import_done_notice(const import::ImportReport& report) {
  std::string boards = plural(TextId::NBoards, report.boards);
  std::string items = plural(TextId::NItems, report.items);
  return fill_placeholders(ui_text(TextId::ImportedBoardsItems),
                           {{"boards", boards}, {"items", items}});
}

std::optional<std::string> import_warnings_notice(const import::ImportReport& report) {
  // The first message is read below, so an empty list has to leave here.
  if (report.messages.empty()) return std::nullopt;
  return fill_placeholders(plural(TextId::NEntriesFailed, report.messages.size()),
                           {{"first", report.messages.front()}});
}

std::string import_warnings_log(const std::vector<std::string>& messages) {
  std::string out = "import warnings: [\n";
  // Escaped line breaks keep each message on a line of its own.
  for (const auto& m : messages) out += "    " + debug_quoted(m) + ",\n";
  out += "]";
  return out;
}

std::string import_failed_notice(const Error& error) {
  return fill_placeholders(ui_text(TextId::ImportFailed), {{"error", error.message()}});
}

std::optional<Id> board_to_show_after_import(const Library& library) {
  std::optional<Id> best;
  TimeMs best_time = 0;
  for (const Board* b : sorted_boards(library)) {
    // On equal times the later board in the sorted order wins: times 5, 9, 9 give the third. The
    // first board is taken whatever its time, so the result is none only when there are no boards
    // to go through.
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

}  // namespace tessarine
