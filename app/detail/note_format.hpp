#pragma once
// The note editor's fourteen formatting commands in one table (their command, Markdown change,
// label, toolbar icon and keys), and how one of them is applied to the editor: as a single step
// of the editor's own undo history, with the selection the change leaves.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "commands/command.hpp"
#include "i18n/text_id.hpp"
#include "tessarine/markdown/format.hpp"

class QPlainTextEdit;

namespace tessarine::app {

struct NoteFormat {
  Command command;
  markdown::FormatKind kind;
  uint8_t level;
  TextId label;
  const char* icon;     // also the toolbar button's element id
  const char* binding;  // "" when the command has no keys
};

// In the toolbar's order.
std::span<const NoteFormat> note_formats();
std::optional<NoteFormat> note_format(Command command);

// Applies `kind` to the editor's text and selection.
void format_editor(QPlainTextEdit& editor, markdown::FormatKind kind, uint8_t level);

}  // namespace tessarine::app
