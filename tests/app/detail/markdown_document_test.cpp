// The rendered document of a note: a long paragraph is cut into pieces that render as the one
// paragraph Qt's own reader makes of it (the same characters in the same formats, spaced as
// one paragraph), and a long note's first part ends where a paragraph, line or word ends.

#include "detail/markdown_document.hpp"

#include <gtest/gtest.h>

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <string>
#include <vector>

using namespace tessarine::app;

namespace tessarine::test {
namespace {

std::string repeated(const std::string& piece, size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += piece;
  return text;
}

// A run of characters in one format, as the reader sees it: block boundaries do not show.
struct Run {
  QString text;
  bool bold;
  bool italic;
  QString link;
  bool operator==(const Run&) const = default;
};

std::vector<Run> runs(const QTextDocument& doc) {
  std::vector<Run> out;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      Run run{it.fragment().text(), f.fontWeight() >= QFont::Bold, f.fontItalic(), f.anchorHref()};
      if (!out.empty() && out.back().bold == run.bold && out.back().italic == run.italic &&
          out.back().link == run.link)
        out.back().text += run.text;
      else
        out.push_back(run);
    }
  }
  return out;
}

// What Qt's reader makes of the text by itself (in one edit, which only saves it time).
std::unique_ptr<QTextDocument> read_by_qt(const std::string& markdown) {
  auto doc = std::make_unique<QTextDocument>();
  QTextCursor edit(doc.get());
  edit.beginEditBlock();
  doc->setMarkdown(QString::fromStdString(markdown),
                   QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                   QTextDocument::MarkdownNoHTML));
  edit.endEditBlock();
  return doc;
}

TEST(MarkdownDocument, LongParagraphsArePiecesOfOneParagraph) {
  const std::string sentence =
      "Some **bold words** and *slanted ones*, a [link](https://example.com/a) and `code`. ";
  struct Case {
    const char* name;
    std::string markdown;
    bool in_list;
  };
  const Case cases[] = {
      {"paragraph", repeated(sentence, 30'000) + "\n\nafter", false},
      {"quote", "> " + repeated(sentence, 20'000), false},
      {"list item", "- first\n- " + repeated(sentence, 20'000) + "\n- last", true},
      {"no blanks", "**" + repeated("x", 10'000) + "**" + repeated("\xF0\x9F\x98\x80", 9'000),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<InertDocument> doc = markdown_document(c.markdown, QFont());
    const std::unique_ptr<QTextDocument> whole = read_by_qt(c.markdown);
    EXPECT_EQ(runs(*doc), runs(*whole));
    EXPECT_GT(doc->blockCount(), whole->blockCount());

    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
      EXPECT_LE(block.length() - 1, kLongestBlock);
      // A character outside the Basic Multilingual Plane is never cut in two.
      if (!block.text().isEmpty()) {
        EXPECT_FALSE(block.text().front().isLowSurrogate());
      }
    }
    // The pieces of the long block: spaced as one paragraph, with one list marker at most.
    QTextBlock longest = whole->begin();
    for (QTextBlock block = whole->begin(); block.isValid(); block = block.next())
      if (block.length() > longest.length()) longest = block;
    const QTextBlockFormat original = longest.blockFormat();
    int covered = 0;
    int pieces = 0;
    for (QTextBlock piece = doc->findBlock(longest.position()); covered < longest.length() - 1;
         piece = piece.next(), ++pieces) {
      ASSERT_TRUE(piece.isValid());
      covered += piece.length() - 1;
      const bool first = pieces == 0;
      const bool last = covered >= longest.length() - 1;
      const QTextBlockFormat f = piece.blockFormat();
      EXPECT_EQ(f.topMargin(), first ? original.topMargin() : 0.0) << pieces;
      EXPECT_EQ(f.bottomMargin(), last ? original.bottomMargin() : 0.0) << pieces;
      EXPECT_EQ(piece.textList() != nullptr, c.in_list && first) << pieces;
      if (c.in_list && !first) {
        EXPECT_EQ(f.indent(), longest.textList()->format().indent());
      }
    }
    EXPECT_EQ(covered, longest.length() - 1);
    EXPECT_GT(pieces, 1);
  }
}

TEST(MarkdownDocument, AParagraphCutsAfterASentenceWhereItCan) {
  const std::unique_ptr<InertDocument> doc =
      markdown_document(repeated("A sentence of some words ends here. ", 20'000), QFont());
  ASSERT_GT(doc->blockCount(), 1);
  for (QTextBlock block = doc->begin(); block.next().isValid(); block = block.next())
    EXPECT_TRUE(block.text().endsWith(QStringLiteral("here. "))) << block.blockNumber();
}

TEST(MarkdownDocument, ATableCellIsLeftWhole) {
  const std::string cell = repeated("word ", 10'000);
  const std::unique_ptr<InertDocument> doc =
      markdown_document("| a | b |\n|---|---|\n| " + cell + " | x |\n", QFont());
  bool whole_cell = false;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    if (block.length() - 1 <= kLongestBlock) continue;
    EXPECT_TRUE(QTextCursor(block).currentTable());
    whole_cell = true;
  }
  EXPECT_TRUE(whole_cell);
}

TEST(MarkdownDocument, TheFirstPartEndsWhereTextEnds) {
  const std::string para = repeated("word ", 2'500);
  struct Case {
    const char* name;
    std::string markdown;
    size_t limit;
    size_t expected;
  };
  const std::string lines = repeated("a line of words\n", 6'400);
  const std::string wide = repeated("\xC3\xA9", 6'000);  // two bytes a character
  const Case cases[] = {
      {"short", "short note", 100, 10},
      {"at a paragraph", para + "\n\n" + para + "\n\n" + para, 6'000, 2 * para.size() + 4},
      // The lines start at 3 and are 16 bytes long: the last to end in the window ends at 3,987.
      {"paragraph too early: at a line", "x\n\n" + lines, 4'000, 3'987},
      {"at a word", "**" + para + para + para, 6'000, 5'997},
      {"within no character", "x" + wide, 4'000, 3'999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t head = markdown_head(c.markdown, c.limit);
    EXPECT_EQ(head, c.expected);
    EXPECT_LE(head, c.limit);
  }
}

}  // namespace
}  // namespace tessarine::test
