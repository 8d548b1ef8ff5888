/*
 * Holds the fixed key tables as plain data: one list that maps keystrokes to application commands,
 * and one of editing keys that carry no command. Both lists build their entries through the same
 * helper, which parses the text notation into a keystroke. The entries become live once they are
 * added to a Keymap, where list order settles ties between bindings declared at equal depth.
 */
#include "commands/default_bindings.hpp"

#include <cassert>
#include <string_view>

namespace tessarine::app {

namespace {
// Every text must parse, because the result is dereferenced and the assert is active only in debug
// builds. A null context becomes the empty string, which context_depth ranks at 0, behind every
// binding whose context is found on the focus path.
KeyBinding binding(std::string_view keys, std::optional<Command> command, const char* context) {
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
  // A keystroke may appear under several contexts. "cmd-e" is ExportBoard in the workspace and
  // FormatCode in the note editor, and the context declared deeper on the focus path is tried
  // first.
  return {
      binding("cmd-q", C::Quit, global),
      binding("cmd-h", C::Hide, global),
      binding("alt-cmd-h", C::HideOthers, global),
      binding("cmd-,", C::Settings, global),
      binding("cmd-w", C::CloseWindow, global),
      binding("cmd-m", C::Minimize, global),
      binding("shift-cmd-n", C::NewBoard, ws),
      binding("cmd-n", C::NewNote, ws),
      binding("cmd-l", C::AddLink, ws),
      binding("cmd-o", C::AddImages, ws),
      binding("shift-cmd-o", C::ImportArchive, ws),
      binding("cmd-e", C::ExportBoard, ws),
      binding("shift-cmd-e", C::ExportLibrary, ws),
      binding("cmd-f", C::FocusSearch, ws),
      binding("cmd-1", C::ShowBoards, ws),
      binding("cmd-2", C::ShowAllItems, ws),
      binding("shift-cmd-t", C::ShowTrash, ws),
      binding("cmd-=", C::ZoomIn, ws),
      binding("cmd-+", C::ZoomIn, ws),
      binding("cmd--", C::ZoomOut, ws),
      binding("alt-cmd-e", C::ExportSheetPdf, ws),
      binding("shift-cmd-l", C::ToggleCanvas, ws),
      binding("cmd-z", C::UndoChange, grid),
      binding("shift-cmd-z", C::RedoChange, grid),
      binding("cmd-c", C::CopySelection, grid),
      binding("cmd-z", C::UndoChange, detail),
      binding("shift-cmd-z", C::RedoChange, detail),
      binding("cmd-c", C::CopySelection, detail),
      binding("cmd-b", C::FormatBold, note),
      binding("cmd-i", C::FormatItalic, note),
      binding("shift-cmd-x", C::FormatStrikethrough, note),
      binding("cmd-e", C::FormatCode, note),
      binding("cmd-k", C::FormatLink, note),
      binding("alt-cmd-1", C::FormatHeading1, note),
      binding("alt-cmd-2", C::FormatHeading2, note),
      binding("alt-cmd-3", C::FormatHeading3, note),
      binding("shift-cmd-8", C::FormatBullets, note),
      binding("shift-cmd-7", C::FormatNumbers, note),
      binding("shift-cmd-9", C::FormatChecklist, note),
      binding("cmd-v", C::Paste, grid),
      binding("cmd-a", C::SelectAll, grid),
      binding("backspace", C::DeleteSelection, grid),
      binding("cmd-backspace", C::DeleteSelection, grid),
      binding("delete", C::DeleteSelection, grid),
      binding("enter", C::OpenSelection, grid),
      binding("space", C::OpenSelection, grid),
      binding("escape", C::Escape, grid),
      binding("escape", C::Escape, detail),
      binding("right", C::NextItem, detail),
      binding("left", C::PrevItem, detail),
      binding("cmd-backspace", C::DeleteSelection, detail),
  };
}

std::vector<KeyBinding> input_key_bindings() {
  // A key listed here is withheld from bindings at shallower depth while a text input has the
  // focus, so "left" moves the caret instead of running PrevItem from the detail context. "escape"
  // is not listed and therefore still reaches the application's bindings.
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
  // The missing command is the signal that makes Dispatcher::handle_key stop searching and leave
  // the key to the input.
  for (auto keys : kKeys) out.push_back(binding(keys, std::nullopt, kContextTextInput));
  return out;
}

}  // namespace tessarine::app
