#include "detail/markdown_document.hpp"

#include <QFont>
#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include "detail/editor_text.hpp"

namespace tessarine::app {

QVariant InertDocument::loadResource(int, const QUrl& name) {
  requested_.push_back(name);
  return {};
}

std::unique_ptr<InertDocument> markdown_document(std::string_view markdown, const QFont& font) {
  auto document = std::make_unique<InertDocument>();
  document->setDefaultFont(font);
  document->setUndoRedoEnabled(false);
  // Within one edit the cursors that write the document do not measure the paragraph they
  // write in after every insertion, which made a paragraph cost the square of its length.
  QTextCursor edit(document.get());
  edit.beginEditBlock();
  document->setMarkdown(exact_qstring(markdown),
                        QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                        QTextDocument::MarkdownNoHTML));
  document->setUndoRedoEnabled(false);
  drop_images(*document);
  style_markdown(*document);
  // The document learns where its tables are at the end of an edit: the cuts come in another.
  edit.endEditBlock();
  edit.beginEditBlock();
  split_long_blocks(*document);
  edit.endEditBlock();
  return document;
}

void drop_images(QTextDocument& document) {
  struct Image {
    int position;
    int length;
    QString alt;
  };
  std::vector<Image> images;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.charFormat().isImageFormat()) continue;
      images.push_back({fragment.position(), fragment.length(),
                        fragment.charFormat().property(QTextFormat::ImageAltText).toString()});
    }
  }
  QTextCursor cursor(&document);
  // From the end, so that the earlier positions stay valid.
  for (auto it = images.rbegin(); it != images.rend(); ++it) {
    cursor.setPosition(it->position);
    cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
    cursor.insertText(it->alt, QTextCharFormat());
  }
}

void style_markdown(QTextDocument& document) {
  // Qt keeps a heading's size as an adjustment its layout does not apply: it is made explicit.
  static constexpr double kHeadingScale[] = {1.6, 1.35, 1.15, 1.0, 0.9, 0.85};
  const double base = document.defaultFont().pointSizeF();
  if (base <= 0) return;
  QTextCursor cursor(&document);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const int level = block.blockFormat().headingLevel();
    if (level < 1 || level > 6) continue;
    QTextCharFormat heading;
    heading.setFontPointSize(base * kHeadingScale[level - 1]);
    cursor.setPosition(block.position());
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(heading);
  }
}

namespace {

// Where the piece of `text` that starts at `from` ends: after the last end of a sentence in the
// second half of the longest piece, else after its last blank there, else at its length (but
// never between the halves of a character outside the Basic Multilingual Plane).
qsizetype piece_end(const QString& text, qsizetype from, int longest) {
  const qsizetype hard = from + longest;
  if (hard >= text.size()) return text.size();
  qsizetype blank = -1;
  for (qsizetype i = hard; i > from + longest / 2; --i) {
    if (text[i - 1] != u' ') continue;
    if (QStringView(u".!?:;").contains(text[i - 2])) return i;
    if (blank < 0) blank = i;
  }
  if (blank > 0) return blank;
  return text[hard].isLowSurrogate() ? hard - 1 : hard;
}

// The format of the pieces after the first of a block in `first`'s format.
QTextBlockFormat continuation(const QTextBlock& block, const QTextBlockFormat& first) {
  QTextBlockFormat rest = first;
  rest.setTopMargin(0);
  rest.setTextIndent(0);
  rest.setMarker(QTextBlockFormat::MarkerType::NoMarker);
  if (const QTextList* list = block.textList()) {
    // Out of the list (no marker, no number), where the list puts its items' text.
    rest.setObjectIndex(-1);
    rest.setIndent(first.indent() + list->format().indent());
  }
  return rest;
}

}  // namespace

void split_long_blocks(QTextDocument& document, int longest) {
  QTextCursor cursor(&document);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block.length() - 1 <= longest) continue;
    cursor.setPosition(block.position());
    if (cursor.currentTable()) continue;
    const QString text = block.text();
    std::vector<qsizetype> cuts;
    for (qsizetype end = piece_end(text, 0, longest); end < text.size();
         end = piece_end(text, end, longest))
      cuts.push_back(end);
    if (cuts.empty()) continue;
    const QTextBlockFormat first = block.blockFormat();
    QTextBlockFormat head = first;
    head.setBottomMargin(0);
    const QTextBlockFormat last = continuation(block, first);
    QTextBlockFormat middle = last;
    middle.setBottomMargin(0);
    cursor.setBlockFormat(head);
    const int start = block.position();
    for (size_t i = 0; i < cuts.size(); ++i) {
      // Each cut before this one added a block separator.
      cursor.setPosition(start + int(cuts[i]) + int(i));
      cursor.insertBlock(i + 1 == cuts.size() ? last : middle, cursor.charFormat());
    }
    block = cursor.block();
  }
}

size_t markdown_head(std::string_view markdown, size_t limit) {
  if (markdown.size() <= limit) return markdown.size();
  const std::string_view window = markdown.substr(0, limit);
  // An end in the second half of the window, so that the part is not much shorter than it may be.
  for (const std::string_view end :
       {std::string_view("\n\n"), std::string_view("\n"), std::string_view(" ")}) {
    const size_t at = window.rfind(end);
    if (at != std::string_view::npos && at >= limit / 2) return at + end.size();
  }
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(markdown[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace tessarine::app
