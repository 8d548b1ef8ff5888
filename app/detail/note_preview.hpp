#pragma once
// The rendered view of a note's Markdown (GitHub dialect). A note may come from an imported
// archive, so the preview is a viewer of untrusted text: its document loads no resource at all
// (an image naming /dev/zero or a private file is neither read nor waited for: images show as
// their alternative text), raw HTML is not
// rendered, and a link opens only through the program's own rule for web and mail addresses.
// A double click asks to edit the note; its context menu offers "Edit Note" and "Copy Text".

#include <QTextBrowser>
#include <QTextDocument>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::app {

// A document that never loads a resource: every image or style sheet it names stays empty.
class InertDocument : public QTextDocument {
 public:
  using QTextDocument::QTextDocument;
  // What the document asked for, for tests.
  const std::vector<QUrl>& requested() const { return requested_; }

 protected:
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  std::vector<QUrl> requested_;
};

// Replaces every image of the document by its alternative text.
void drop_images(QTextDocument& document);
// Gives headings their sizes, from the document's default font (in points).
void style_markdown(QTextDocument& document);

class NotePreview : public QTextBrowser {
  Q_OBJECT
 public:
  explicit NotePreview(QWidget* parent = nullptr);

  // Shows `markdown` rendered; the same text again changes nothing.
  void show_markdown(std::string_view markdown);
  InertDocument* inert_document() const { return document_; }

 signals:
  void edit_requested();
  void copy_requested();

 protected:
  QVariant loadResource(int type, const QUrl& name) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QFont document_font() const;

  InertDocument* document_;
  std::string shown_;
  bool has_shown_ = false;
};

}  // namespace tessarine::app
