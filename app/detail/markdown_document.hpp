#pragma once
// The rendered document of a note's Markdown (GitHub dialect), built so that neither the size
// nor the shape of the note makes it slow to show. The text is read in one edit of the document,
// so that a paragraph costs time in proportion to its length (Qt's reader, left to itself,
// measures the paragraph it writes again after every piece of it), and a paragraph longer than
// a few screens is cut into pieces laid out on their own, so that the view lays out a long note
// a part at a time instead of all of one paragraph at once. Building touches nothing but the
// new document: it may run on any thread.
//
// The note may come from an imported archive, so the document is a viewer's of untrusted text:
// it loads no resource (an image naming /dev/zero or a private file is neither read nor waited
// for: images become their alternative text) and raw HTML is not rendered.

#include <QTextDocument>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

class QFont;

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

// The longest paragraph piece `markdown_document` leaves, in characters.
inline constexpr int kLongestBlock = 4096;

// The rendered document of `markdown` in `font`, owned by the calling thread and not yet laid
// out, its images replaced by their alternative text.
std::unique_ptr<InertDocument> markdown_document(std::string_view markdown, const QFont& font);

// Replaces every image of the document by its alternative text.
void drop_images(QTextDocument& document);
// Gives headings their sizes, from the document's default font (in points).
void style_markdown(QTextDocument& document);
// Cuts every block longer than `longest` characters (outside tables) into pieces of at most
// that length, after the end of a sentence or between words where it can, so that the pieces
// read on as one paragraph: only the first keeps the space above it, only the last the space
// below, and the pieces of a list item stay under its text without a marker of their own.
void split_long_blocks(QTextDocument& document, int longest = kLongestBlock);

// How many bytes from the start of `markdown` make a first part of at most `limit` bytes that
// ends where a paragraph, else a line, else a word ends (never inside a character): what a view
// can render at once while the whole note is built.
size_t markdown_head(std::string_view markdown, size_t limit);

}  // namespace tessarine::app
