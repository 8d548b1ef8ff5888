#pragma once
// The rendered view of a note's Markdown (GitHub dialect), a viewer of untrusted text: its
// document loads no resource and renders no raw HTML (markdown_document.hpp), and a link opens
// only through the program's own rule for web and mail addresses. A long note shows its first
// part at once and the whole note when a worker has built its document, so that no note holds
// the window up however long it is. A double click asks to edit the note; its context menu
// offers "Edit Note" and "Copy Text".

#include <QTextBrowser>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "detail/markdown_document.hpp"

namespace tessarine::app {

class NotePreview : public QTextBrowser {
  Q_OBJECT
 public:
  explicit NotePreview(QWidget* parent = nullptr);

  // Shows `markdown` rendered; the same text again changes nothing.
  void show_markdown(std::string_view markdown);
  InertDocument* inert_document() const { return document_; }
  // Whether the document shown is that of the whole note (not yet while a long note's is built).
  bool complete() const { return complete_; }

 signals:
  void edit_requested();
  void copy_requested();

 protected:
  QVariant loadResource(int type, const QUrl& name) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QFont document_font() const;
  // Shows `next` in place of the document shown, at the same place of the view.
  void show_document(std::unique_ptr<InertDocument> next);

  InertDocument* document_;
  // The text shown, shared with the worker that builds its document.
  std::shared_ptr<const std::string> shown_;
  bool complete_ = true;
  // Counts the texts shown, so that a document built for an earlier text is dropped.
  uint64_t generation_ = 0;
};

}  // namespace tessarine::app
