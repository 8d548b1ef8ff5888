#include "detail/note_preview.hpp"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QThread>

#include "i18n/text_id.hpp"
#include "items/item_commands.hpp"
#include "ui/background.hpp"
#include "ui/qt_text.hpp"

namespace tessarine::app {

namespace {

// Notes up to this many bytes are rendered at once; of a longer one, a first part of about this
// size is, while its whole document is built on a worker. Either takes a few milliseconds.
constexpr size_t kRenderedAtOnce = 8 * 1024;

}  // namespace

NotePreview::NotePreview(QWidget* parent)
    : QTextBrowser(parent), document_(new InertDocument(this)) {
  setObjectName(QStringLiteral("note-md"));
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
  if (shown_ && markdown == *shown_) return;
  shown_ = std::make_shared<const std::string>(markdown);
  const uint64_t generation = ++generation_;
  // Qt's image handler reads an image from its path itself when the document gives it nothing,
  // as soon as a layout measures it: the document is built without a layout, its images become
  // their alternative text, and only then is it shown.
  const size_t head = markdown_head(markdown, kRenderedAtOnce);
  complete_ = head == markdown.size();
  show_document(markdown_document(markdown.substr(0, head), document_font()));
  if (complete_) return;
  QThread* main = thread();
  run_in_background<std::unique_ptr<InertDocument>>(
      this,
      [text = shown_, described = document_font().toString(), main] {
        // A font of the worker's own: a copy would share its cache with the view's font.
        QFont font;
        font.fromString(described);
        std::unique_ptr<InertDocument> whole = markdown_document(*text, font);
        whole->moveToThread(main);
        return whole;
      },
      [this, generation](std::unique_ptr<InertDocument> whole) {
        if (generation != generation_) return;
        complete_ = true;
        show_document(std::move(whole));
      });
}

void NotePreview::show_document(std::unique_ptr<InertDocument> next) {
  const int scrolled = verticalScrollBar()->value();
  InertDocument* previous = document_;
  document_ = next.release();
  document_->setParent(this);
  setDocument(document_);
  verticalScrollBar()->setValue(scrolled);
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
