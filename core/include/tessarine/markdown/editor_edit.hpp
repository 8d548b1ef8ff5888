#pragma once
// A formatting command as the note editor applies it. The editor counts in UTF-16 code units
// while the commands work on UTF-8 bytes; this gives the editor the range to replace, the text
// to put there and the selection afterwards in its own units, so that it can apply the command
// as one step of its own undo history without converting anything itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tessarine/markdown/format.hpp"

namespace tessarine::markdown {

struct EditorEdit {
  size_t start = 0;  // UTF-16 positions in the text before the edit
  size_t end = 0;
  std::u16string replacement;
  size_t selection_start = 0;  // UTF-16 positions in the text after the edit
  size_t selection_end = 0;
  friend bool operator==(const EditorEdit&, const EditorEdit&) = default;
};

// `edit`, made by `apply_format` on `text`, in UTF-16 positions.
EditorEdit editor_edit(std::string_view text, const FormatEdit& edit);

// `apply_format` on the editor's text (as UTF-8) with its selection given by the anchor and
// the cursor position in UTF-16 units.
EditorEdit format_in_editor(std::string_view text, size_t anchor, size_t position, FormatKind kind,
                            uint8_t level = 0);

}  // namespace tessarine::markdown
