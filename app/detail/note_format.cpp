#include "detail/note_format.hpp"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <array>

#include "detail/editor_text.hpp"
#include "tessarine/markdown/editor_edit.hpp"

namespace tessarine::app {

namespace {
using C = Command;
using K = markdown::FormatKind;
using T = TextId;

constexpr std::array<NoteFormat, 14> kFormats{{
    {C::FormatBold, K::Bold, 0, T::Bold, "bold", "cmd-b"},
    {C::FormatItalic, K::Italic, 0, T::Italic, "italic", "cmd-i"},
    {C::FormatStrikethrough, K::Strikethrough, 0, T::Strikethrough, "strikethrough", "shift-cmd-x"},
    {C::FormatCode, K::Code, 0, T::InlineCode, "code", "cmd-e"},
    {C::FormatLink, K::Link, 0, T::Link, "link", "cmd-k"},
    {C::FormatHeading1, K::Heading, 1, T::Heading1, "heading-1", "alt-cmd-1"},
    {C::FormatHeading2, K::Heading, 2, T::Heading2, "heading-2", "alt-cmd-2"},
    {C::FormatHeading3, K::Heading, 3, T::Heading3, "heading-3", "alt-cmd-3"},
    {C::FormatBullets, K::Bullets, 0, T::BulletedList, "list", "shift-cmd-8"},
    {C::FormatNumbers, K::Numbers, 0, T::NumberedList, "list-ordered", "shift-cmd-7"},
    {C::FormatChecklist, K::Checklist, 0, T::Checklist, "list-checks", "shift-cmd-9"},
    {C::FormatQuote, K::Quote, 0, T::Quote, "text-quote", ""},
    {C::FormatCodeBlock, K::CodeBlock, 0, T::CodeBlock, "square-code", ""},
    {C::FormatDivider, K::Divider, 0, T::Divider, "minus", ""},
}};
}  // namespace

std::span<const NoteFormat> note_formats() { return kFormats; }

std::optional<NoteFormat> note_format(Command command) {
  for (const NoteFormat& f : kFormats) {
    if (f.command == command) return f;
  }
  return std::nullopt;
}

void format_editor(QPlainTextEdit& editor, markdown::FormatKind kind, uint8_t level) {
  const std::string text = editor_text(editor);
  const QTextCursor now = editor.textCursor();
  const markdown::EditorEdit edit = markdown::format_in_editor(
      text, static_cast<size_t>(now.anchor()), static_cast<size_t>(now.position()), kind, level);
  QTextCursor cursor(editor.document());
  cursor.beginEditBlock();
  cursor.setPosition(static_cast<int>(edit.start));
  cursor.setPosition(static_cast<int>(edit.end), QTextCursor::KeepAnchor);
  cursor.insertText(
      QString::fromUtf16(edit.replacement.data(), static_cast<qsizetype>(edit.replacement.size())));
  cursor.endEditBlock();
  cursor.setPosition(static_cast<int>(edit.selection_start));
  cursor.setPosition(static_cast<int>(edit.selection_end), QTextCursor::KeepAnchor);
  editor.setTextCursor(cursor);
}

}  // namespace tessarine::app
