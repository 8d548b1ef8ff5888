#include "detail/note_preview.hpp"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <vector>

#include "detail/editor_text.hpp"
#include "i18n/text_id.hpp"
#include "items/item_commands.hpp"
#include "ui/qt_text.hpp"

namespace tessarine::app {

QVariant InertDocument::loadResource(int, const QUrl& name) {
  requested_.push_back(name);
  return {};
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

NotePreview::NotePreview(QWidget* parent)
    : QTextBrowser(parent), document_(new InertDocument(this)) {
  setObjectName(QStringLiteral("note-preview"));
  setDocument(document_);
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setReadOnly(true);
  // The view keeps the keyboard: Left and Right step, Escape closes.
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
  viewport()->setCursor(Qt::IBeamCursor);
  connect(this, &QTextBrowser::anchorClicked, this,
          [](const QUrl& url) { open_link(url.toString().toStdString()); });
}

void NotePreview::show_markdown(std::string_view markdown) {
  if (has_shown_ && markdown == shown_) return;
  shown_ = std::string(markdown);
  has_shown_ = true;
  // Qt's image handler reads an image from its path itself when the document gives it nothing,
  // as soon as a layout measures it: the Markdown is read into a document without a layout, its
  // images become their alternative text, and only then is it shown.
  auto* next = new InertDocument(this);
  next->setDefaultFont(document_font());
  next->setMarkdown(exact_qstring(markdown),
                    QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                    QTextDocument::MarkdownNoHTML));
  drop_images(*next);
  style_markdown(*next);
  InertDocument* previous = document_;
  document_ = next;
  setDocument(next);
  delete previous;
}

QFont NotePreview::document_font() const {
  // Headings grow and paragraphs are spaced relative to the default font's point size; a font
  // sized in pixels (as the window's is) has none, and the note would read as one flat block.
  QFont f = font();
  if (f.pixelSize() > 0) f.setPointSizeF(f.pixelSize() * 72.0 / logicalDpiY());
  return f;
}

QVariant NotePreview::loadResource(int, const QUrl&) { return {}; }

void NotePreview::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  emit edit_requested();
}

void NotePreview::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("note-preview-menu"));
  menu.addAction(ui_qtext(TextId::EditNote), this, &NotePreview::edit_requested);
  menu.addAction(ui_qtext(TextId::CopyText), this, &NotePreview::copy_requested);
  menu.exec(event->globalPos());
}

}  // namespace tessarine::app
