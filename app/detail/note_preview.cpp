#include "detail/note_preview.hpp"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include "detail/editor_text.hpp"
#include "i18n/text_id.hpp"
#include "items/item_commands.hpp"
#include "ui/qt_text.hpp"

namespace tessarine {

QVariant InertDocument::loadResource(int, const QUrl& name) {
  requested_.push_back(name);
  return {};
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
  document_->setMarkdown(exact_qstring(markdown),
                         QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                         QTextDocument::MarkdownNoHTML));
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

}  // namespace tessarine
