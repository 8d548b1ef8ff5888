#include "tessarine/markdown/editor_edit.hpp"

#include <algorithm>

#include "tessarine/text/utf16_positions.hpp"

namespace tessarine::markdown {

EditorEdit editor_edit(std::string_view text, const FormatEdit& edit) {
  const size_t start = std::min(edit.range.start, text.size());
  const size_t end = std::clamp(edit.range.end, start, text.size());
  const std::string_view replacement = edit.replacement;
  // The editor keeps the text around the range and inserts the replacement between, so each
  // piece is counted on its own; the text before the range is scanned once.
  const size_t start16 = text::utf16_position(text, start);
  const std::string_view after = text.substr(end);
  const size_t replacement16 = text::utf16_length(replacement);
  auto after_edit = [&](size_t offset) {
    if (offset <= start) return text::utf16_position(text.substr(0, start), offset);
    offset -= start;
    if (offset <= replacement.size()) return start16 + text::utf16_position(replacement, offset);
    return start16 + replacement16 + text::utf16_position(after, offset - replacement.size());
  };
  EditorEdit out;
  out.start = start16;
  out.end = start16 + text::utf16_position(text.substr(start), end - start);
  out.replacement = text::to_utf16(replacement);
  out.selection_start = after_edit(edit.selection.start);
  out.selection_end = after_edit(edit.selection.end);
  return out;
}

EditorEdit format_in_editor(std::string_view text, size_t anchor, size_t position, FormatKind kind,
                            uint8_t level) {
  const size_t a = text::utf8_offset(text, anchor);
  const size_t b = text::utf8_offset(text, position);
  return editor_edit(text, apply_format(text, a, b, kind, level));
}

}  // namespace tessarine::markdown
