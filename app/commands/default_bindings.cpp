#include "commands/default_bindings.hpp"

#include <cassert>
#include <string_view>

namespace tessarine {

namespace {
KeyBinding bind(std::string_view keys, std::optional<Command> command, const char* context) {
  auto keystroke = parse_keystroke(keys);
  assert(keystroke && "fixed binding texts are valid keystrokes");
  return KeyBinding{*keystroke, command, context ? context : ""};
}
}  // namespace

std::vector<KeyBinding> app_key_bindings() {
  using C = Command;
  const char* global = nullptr;
  const char* ws = kContextWorkspace;
  const char* grid = kContextGrid;
  const char* detail = kContextDetail;
  const char* note = kContextNoteEditor;
  return {
      bind("cmd-q", C::Quit, global),
      bind("cmd-h", C::Hide, global),
      bind("alt-cmd-h", C::HideOthers, global),
      bind("cmd-,", C::Settings, global),
      bind("cmd-w", C::CloseWindow, global),
      bind("cmd-m", C::Minimize, global),
      bind("shift-cmd-n", C::NewBoard, ws),
      bind("cmd-n", C::NewNote, ws),
      bind("cmd-l", C::AddLink, ws),
      bind("cmd-o", C::AddImages, ws),
      bind("shift-cmd-o", C::ImportArchive, ws),
      bind("cmd-e", C::ExportBoard, ws),
      bind("shift-cmd-e", C::ExportLibrary, ws),
      bind("cmd-f", C::FocusSearch, ws),
      bind("cmd-1", C::ShowBoards, ws),
      bind("cmd-2", C::ShowAllItems, ws),
      bind("shift-cmd-t", C::ShowTrash, ws),
      bind("cmd-=", C::ZoomIn, ws),
      bind("cmd-+", C::ZoomIn, ws),
      bind("cmd--", C::ZoomOut, ws),
      bind("alt-cmd-e", C::ExportSheetPdf, ws),
      bind("shift-cmd-l", C::ToggleCanvas, ws),
      bind("cmd-z", C::UndoChange, grid),
      bind("shift-cmd-z", C::RedoChange, grid),
      bind("cmd-c", C::CopySelection, grid),
      bind("cmd-z", C::UndoChange, detail),
      bind("shift-cmd-z", C::RedoChange, detail),
      bind("cmd-c", C::CopySelection, detail),
      bind("cmd-b", C::FormatBold, note),
      bind("cmd-i", C::FormatItalic, note),
      bind("shift-cmd-x", C::FormatStrikethrough, note),
      bind("cmd-e", C::FormatCode, note),
      bind("cmd-k", C::FormatLink, note),
      bind("alt-cmd-1", C::FormatHeading1, note),
      bind("alt-cmd-2", C::FormatHeading2, note),
      bind("alt-cmd-3", C::FormatHeading3, note),
      bind("shift-cmd-8", C::FormatBullets, note),
      bind("shift-cmd-7", C::FormatNumbers, note),
      bind("shift-cmd-9", C::FormatChecklist, note),
      bind("cmd-v", C::Paste, grid),
      bind("cmd-a", C::SelectAll, grid),
      bind("backspace", C::DeleteSelection, grid),
      bind("cmd-backspace", C::DeleteSelection, grid),
      bind("delete", C::DeleteSelection, grid),
      bind("enter", C::OpenSelection, grid),
      bind("space", C::OpenSelection, grid),
      bind("escape", C::Escape, grid),
      bind("escape", C::Escape, detail),
      bind("right", C::NextItem, detail),
      bind("left", C::PrevItem, detail),
      bind("cmd-backspace", C::DeleteSelection, detail),
  };
}

std::vector<KeyBinding> input_key_bindings() {
  static constexpr std::string_view kKeys[] = {
      "cmd-x",         "cmd-c",          "cmd-v",
      "cmd-z",         "shift-cmd-z",    "cmd-y",
      "cmd-a",         "shift-delete",   "cmd-insert",
      "shift-insert",  "backspace",      "shift-backspace",
      "cmd-backspace", "delete",         "cmd-delete",
      "left",          "right",          "up",
      "down",          "home",           "end",
      "pageup",        "pagedown",       "shift-left",
      "shift-right",   "shift-up",       "shift-down",
      "shift-home",    "shift-end",      "cmd-left",
      "cmd-right",     "shift-cmd-left", "shift-cmd-right",
      "cmd-home",      "cmd-end",        "shift-cmd-home",
      "shift-cmd-end", "enter",          "shift-enter",
      "space",         "shift-space",
  };
  std::vector<KeyBinding> out;
  for (auto keys : kKeys) out.push_back(bind(keys, std::nullopt, kContextTextInput));
  return out;
}

}  // namespace tessarine
