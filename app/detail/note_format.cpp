#include "detail/note_format.hpp"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <array>
#include <string_view>
#include <vector>

#include "detail/editor_text.hpp"
#include "tessarine/markdown/edit_pieces.hpp"
#include "tessarine/markdown/editor_edit.hpp"

namespace tessarine::app {

namespace {
using C = Command;
using K = markdown::FormatKind;
using T = TextId;

// A command over more lines than this is applied as one change: the whole editor is redrawn
// then anyway, as the lines it changes are mostly out of view and not laid out yet.
constexpr size_t kMaxEditPieces = 64;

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
  const QString now_text = editor_qtext(editor);
  const QTextCursor now = editor.textCursor();
  const markdown::EditorEdit edit =
      markdown::format_in_editor(now_text.toStdString(), static_cast<size_t>(now.anchor()),
                                 static_cast<size_t>(now.position()), kind, level);
  const std::u16string_view text(reinterpret_cast<const char16_t*>(now_text.utf16()),
                                 static_cast<size_t>(now_text.size()));
  // Applied piece by piece, each within its line where it can be: a change that spans more than
  // its line makes the editor redraw every line shown. The pieces still make one step of the
  // editor's undo history.
  const std::vector<markdown::EditPiece> pieces = markdown::edit_pieces(
      text.substr(edit.start, edit.end - edit.start), edit.replacement, kMaxEditPieces);
  QTextCursor cursor(editor.document());
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
    if (piece == pieces.rbegin()) {
      cursor.beginEditBlock();
    } else {
      cursor.joinPreviousEditBlock();
    }
    cursor.setPosition(static_cast<int>(edit.start + piece->start));
    cursor.setPosition(static_cast<int>(edit.start + piece->end), QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromUtf16(piece->replacement.data(),
                                         static_cast<qsizetype>(piece->replacement.size())));
    cursor.endEditBlock();
  }
  cursor.setPosition(static_cast<int>(edit.selection_start));
  cursor.setPosition(static_cast<int>(edit.selection_end), QTextCursor::KeepAnchor);
  editor.setTextCursor(cursor);
}

}  // namespace tessarine::app
