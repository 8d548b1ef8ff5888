/*
 * Maps commands to their text names and back. One name table, indexed by the numeric value of
 * Command, feeds both directions: command_name reads it directly, while build_command searches a
 * catalogue made from its first kAppCommandCount entries. Names beyond that count can be read but
 * not built.
 */
#include "commands/command.hpp"

namespace tessarine::app {

namespace {
// The order must match the values of Command, as the position is the only link: entry 0 names the
// command with value 0. An entry too many fails to compile, but one too few leaves an empty name
// at the end.
constexpr std::array<std::string_view, kCommandCount> kNames = {
    "tessarine::About",
    "tessarine::Settings",
    "tessarine::Hide",
    "tessarine::HideOthers",
    "tessarine::ShowAll",
    "tessarine::Quit",
    "tessarine::NewBoard",
    "tessarine::NewNote",
    "tessarine::AddLink",
    "tessarine::AddImages",
    "tessarine::ImportArchive",
    "tessarine::ImportTessarine1",
    "tessarine::ExportBoard",
    "tessarine::ExportLibrary",
    "tessarine::ExportSheetPdf",
    "tessarine::ExportSheetPng",
    "tessarine::CloseWindow",
    "tessarine::UndoChange",
    "tessarine::RedoChange",
    "tessarine::CopySelection",
    "tessarine::Paste",
    "tessarine::SelectAll",
    "tessarine::DeleteSelection",
    "tessarine::FocusSearch",
    "tessarine::FormatBold",
    "tessarine::FormatItalic",
    "tessarine::FormatStrikethrough",
    "tessarine::FormatCode",
    "tessarine::FormatLink",
    "tessarine::FormatHeading1",
    "tessarine::FormatHeading2",
    "tessarine::FormatHeading3",
    "tessarine::FormatBullets",
    "tessarine::FormatNumbers",
    "tessarine::FormatChecklist",
    "tessarine::FormatQuote",
    "tessarine::FormatCodeBlock",
    "tessarine::FormatDivider",
    "tessarine::ShowBoards",
    "tessarine::ShowAllItems",
    "tessarine::ShowTrash",
    "tessarine::ToggleCanvas",
    "tessarine::ZoomIn",
    "tessarine::ZoomOut",
    "tessarine::Minimize",
    "tessarine::Zoom",
    "tessarine::Help",
    "tessarine::OpenSelection",
    "tessarine::Escape",
    "tessarine::NextItem",
    "tessarine::PrevItem",
    "tessarine::RenameBoard",
    "tessarine::EditNote",
    "tessarine::CopyNoteText",
    "input::Undo",
    "input::Redo",
    "input::Cut",
    "input::Copy",
    "input::Paste",
    "input::SelectAll",
};

std::array<CommandRecord, kAppCommandCount> make_catalogue() {
  std::array<CommandRecord, kAppCommandCount> records{};
  for (size_t i = 0; i < kAppCommandCount; ++i) {
    records[i] = CommandRecord{kNames[i], static_cast<Command>(i)};
  }
  return records;
}
}  // namespace

// A value outside the table gives an empty view instead of reading past the end.
std::string_view command_name(Command command) {
  auto index = static_cast<size_t>(command);
  return index < kNames.size() ? kNames[index] : std::string_view{};
}

const std::array<CommandRecord, kAppCommandCount>& command_catalogue() {
  // Built on the first call and kept for the program's life, so returned references stay valid.
  static const auto records = make_catalogue();
  return records;
}

// Needs the exact name, prefix and case included, and gives nullopt when none matches. The second
// argument is ignored.
std::optional<Command> build_command(std::string_view name, std::optional<std::string_view>) {
  for (const auto& record : command_catalogue()) {
    if (record.name == name) return record.command;
  }
  return std::nullopt;
}

}  // namespace tessarine::app
