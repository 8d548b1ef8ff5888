#pragma once
// The application's named, parameterless commands and their catalogue. Everything the user can
// ask of the application by keyboard or menu is one of these; views register handlers for them
// with the dispatcher.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tessarine::app {

enum class Command : uint8_t {
  About,
  Settings,
  Hide,
  HideOthers,
  ShowAll,
  Quit,
  NewBoard,
  NewNote,
  AddLink,
  AddImages,
  ImportArchive,
  ImportTessarine1,
  ExportBoard,
  ExportLibrary,
  ExportSheetPdf,
  ExportSheetPng,
  CloseWindow,
  UndoChange,
  RedoChange,
  CopySelection,
  Paste,
  SelectAll,
  DeleteSelection,
  FocusSearch,
  FormatBold,
  FormatItalic,
  FormatStrikethrough,
  FormatCode,
  FormatLink,
  FormatHeading1,
  FormatHeading2,
  FormatHeading3,
  FormatBullets,
  FormatNumbers,
  FormatChecklist,
  FormatQuote,
  FormatCodeBlock,
  FormatDivider,
  ShowBoards,
  ShowAllItems,
  ShowTrash,
  ToggleCanvas,
  ZoomIn,
  ZoomOut,
  Minimize,
  Zoom,
  Help,
  OpenSelection,
  Escape,
  NextItem,
  PrevItem,
  RenameBoard,
  EditNote,
  CopyNoteText,
  // The component kit's own text-input commands. The Edit menu issues them; a focused text
  // input handles them on its text, and the main window's content may handle them otherwise.
  InputUndo,
  InputRedo,
  InputCut,
  InputCopy,
  InputPaste,
  InputSelectAll,
};

// The application's own commands (the kit's input commands follow them).
inline constexpr size_t kAppCommandCount = 54;
inline constexpr size_t kCommandCount = 60;

// The full name, such as "tessarine::NewBoard" or "input::Undo".
std::string_view command_name(Command command);

// True for the kit's text-input commands.
constexpr bool is_input_command(Command command) {
  return static_cast<size_t>(command) >= kAppCommandCount;
}

// One entry of the command catalogue: a command registered by name. Building from a name
// ignores any parameter value: the commands carry no data.
struct CommandRecord {
  std::string_view name;
  Command command;
};

// The 54 application commands in declaration order.
const std::array<CommandRecord, kAppCommandCount>& command_catalogue();

// The command registered under `name`; `parameter` (a JSON value as text, if any) is ignored.
std::optional<Command> build_command(std::string_view name,
                                     std::optional<std::string_view> parameter = std::nullopt);

}  // namespace tessarine::app
