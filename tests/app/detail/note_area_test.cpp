// The note area: formatting from keys, toolbar and menu; the toolbar's rows; the preview a note
// with text opens in, which must stay a safe viewer of untrusted text; and the input method's
// composed text.

#include <QAbstractButton>
#include <QFontInfo>
#include <QTextBlock>
#include <set>

#include "detail/detail_style.hpp"
#include "detail_view_fixture.hpp"
#include "support/eventually.hpp"
#include "ui/background.hpp"

using namespace tessarine::app;

namespace tessarine::test {
namespace {

TEST_F(DetailViewTest, FormattingChangesTheEditorAndSavesAfterThePause) {
  build_with_detail();
  const Id n = note(board_id, "");
  ItemDetailView* v = opened(n);
  QTest::keyClicks(v->note_input(), "hello");
  v->note_input()->selectAll();
  EXPECT_TRUE(command(Command::FormatBold));
  EXPECT_EQ(editor_text(*v->note_input()), "**hello**");
  EXPECT_EQ(v->note_input()->textCursor().selectedText(), QStringLiteral("hello"));
  EXPECT_TRUE(command(Command::FormatBullets));
  EXPECT_EQ(editor_text(*v->note_input()), "- **hello**");
  // The editor takes the command back as one step of its own.
  v->note_input()->undo();
  EXPECT_EQ(editor_text(*v->note_input()), "**hello**");
  // Marks put at both ends of the text are one step too.
  v->note_input()->undo();
  EXPECT_EQ(editor_text(*v->note_input()), "hello");
  v->note_input()->redo();
  EXPECT_EQ(editor_text(*v->note_input()), "**hello**");
  pause();
  EXPECT_EQ(item(n).text, "**hello**");

  // The toolbar's buttons take no focus: the editor keeps its caret.
  auto* italic = v->findChild<QAbstractButton*>(QStringLiteral("italic"));
  ASSERT_TRUE(italic);
  EXPECT_EQ(italic->focusPolicy(), Qt::NoFocus);
}

TEST_F(DetailViewTest, ANoteWithTextOpensInThePreview) {
  build_with_detail();
  const Id blank = note(board_id, "", " \n\t\n");
  ItemDetailView* v = opened(blank);
  EXPECT_FALSE(v->showing_preview());

  const Id n = note(board_id, "", "# Title\n\nsome *text*");
  v = opened(n);
  EXPECT_TRUE(v->showing_preview());
  EXPECT_TRUE(v->note_preview()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), v);
  EXPECT_TRUE(v->note_preview()->toPlainText().contains(QStringLiteral("some text")));
  // The rendered text and the area around it are found by their ids.
  EXPECT_EQ(v->findChild<QWidget*>(QStringLiteral("note-md")), v->note_preview());
  auto* area = v->findChild<QWidget*>(QStringLiteral("note-preview"));
  ASSERT_TRUE(area);
  EXPECT_TRUE(area->isAncestorOf(v->note_preview()));

  // A format command leaves the preview for the editor.
  EXPECT_TRUE(command(Command::FormatHeading2));
  EXPECT_FALSE(v->showing_preview());
  EXPECT_TRUE(v->note_input()->isVisible());

  v->toggle_preview();
  EXPECT_TRUE(v->showing_preview());
  emit v->note_preview()->edit_requested();  // a double click
  EXPECT_FALSE(v->showing_preview());
  EXPECT_EQ(QApplication::focusWidget(), v->note_input());
}

TEST_F(DetailViewTest, TheNoteToolbarWrapsOntoFurtherRowsWhenNarrow) {
  build_with_detail();
  ItemDetailView* v = opened(note(board_id, "", ""));
  ASSERT_FALSE(v->showing_preview());
  auto* toolbar = v->findChild<QWidget*>(QStringLiteral("note-toolbar"));
  ASSERT_TRUE(toolbar);
  struct Case {
    QSize window;
    bool one_row;
  };
  for (const Case& c : {Case{{1280, 840}, true}, Case{{760, 480}, false}}) {
    SCOPED_TRACE(c.window.width());
    window->resize(c.window);
    settle();
    EXPECT_LE(toolbar->width(), detail_style::kNoteColumnMax);
    // Every button lies whole inside the area beside the inspector, and the editor starts
    // below the last row.
    auto* inspector = v->findChild<QWidget*>(QStringLiteral("inspector"));
    ASSERT_TRUE(inspector);
    const QRect area(0, 0, inspector->x(), v->height());
    std::set<int> rows;
    int bottom = 0;
    const auto buttons = toolbar->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 14);
    for (QAbstractButton* b : buttons) {
      const QRect at(b->mapTo(v, QPoint(0, 0)), b->size());
      EXPECT_TRUE(area.contains(at)) << b->objectName().toStdString();
      EXPECT_TRUE(toolbar->rect().contains(b->geometry())) << b->objectName().toStdString();
      rows.insert(at.top());
      bottom = std::max(bottom, at.bottom());
    }
    EXPECT_EQ(rows.size() == 1, c.one_row) << rows.size() << " rows";
    EXPECT_GT(v->note_input()->mapTo(v, QPoint(0, 0)).y(), bottom);
  }
}

TEST_F(DetailViewTest, ThePreviewSetsHeadingsAboveTheText) {
  build_with_detail();
  const Id n = note(board_id, "", "# One\n\n### Three\n\ntext\n");
  ItemDetailView* v = opened(n);
  ASSERT_TRUE(v->showing_preview());
  const QTextDocument* doc = v->note_preview()->document();
  auto size_of = [&](int block) {
    const QTextBlock b = doc->findBlockByNumber(block);
    return QFontInfo(b.begin().fragment().charFormat().font().resolve(doc->defaultFont()))
        .pixelSize();
  };
  EXPECT_GT(size_of(0), size_of(1));
  EXPECT_GT(size_of(1), size_of(2));
}

TEST_F(DetailViewTest, ThePreviewLoadsNothingAndRendersNoHtml) {
  build_with_detail();
  const auto secret = home.path() / "secret.png";
  {
    std::ofstream out(secret, std::ios::binary);
    out << "\x89PNG\r\n\x1a\n";
  }
  const std::string hostile = "![](/dev/zero) ![a](/dev/zero)\n\n![b](file://" + secret.string() +
                              ")\n\n![c](" + secret.string() +
                              ")\n\n<b>raw</b> <img src=\"/dev/zero\">\n";
  const Id n = note(board_id, "", hostile);
  ItemDetailView* v = opened(n);
  ASSERT_TRUE(v->showing_preview());
  v->note_preview()->resize(600, 400);
  v->note_preview()->grab();  // lays the document out and draws it
  settle();
  InertDocument* doc = v->note_preview()->inert_document();
  EXPECT_TRUE(doc->requested().empty());
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it)
      EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
  }
  EXPECT_TRUE(doc->toPlainText().contains(QStringLiteral("a")));  // the alternative text
  EXPECT_FALSE(doc->toHtml().contains(QStringLiteral("<b>raw")));
  EXPECT_FALSE(doc->toHtml().contains(QStringLiteral("font-weight:700;\">raw")));
}

TEST_F(DetailViewTest, ALongNoteShowsItsStartAtOnceAndTheWholeNoteWhenBuilt) {
  build_with_detail();
  // One paragraph of about 200 KB, with a picture far in that must not be read.
  std::string text = "Start. ";
  while (text.size() < 200'000) text += "Some **words** with a [link](https://example.com). ";
  const Id n = note(board_id, "", text + "![far](/dev/zero) The end.");
  ItemDetailView* v = opened(n);
  ASSERT_TRUE(v->showing_preview());
  NotePreview* preview = v->note_preview();
  EXPECT_TRUE(preview->toPlainText().startsWith(QStringLiteral("Start. Some words")));
  ASSERT_TRUE(testing_support::eventually([&] { return preview->complete(); }, 60'000));
  EXPECT_TRUE(preview->toPlainText().endsWith(QStringLiteral("far The end.")));
  preview->grab();  // lays the document out and draws it
  EXPECT_TRUE(preview->inert_document()->requested().empty());

  // A text shown while the document of another is built: the later text stays.
  std::string other = "Other. ";
  while (other.size() < 200'000) other += "More *words*. ";
  preview->show_markdown("Again. " + text);
  EXPECT_FALSE(preview->complete());
  EXPECT_TRUE(preview->toPlainText().startsWith(QStringLiteral("Again. Start.")));
  preview->show_markdown(other + "Other end.");
  ASSERT_TRUE(testing_support::eventually([&] { return preview->complete(); }, 60'000));
  background_pool().waitForDone();
  settle();
  EXPECT_TRUE(preview->toPlainText().endsWith(QStringLiteral("Other end.")));
}

TEST_F(DetailViewTest, ComposedTextIsCommittedBeforeAFormatAndASave) {
  build_with_detail();
  const Id n = note(board_id, "");
  ItemDetailView* v = opened(n);
  QTest::keyClicks(v->note_input(), "a ");
  QInputMethodEvent composing(QStringLiteral("kan"), {});
  QCoreApplication::sendEvent(v->note_input(), &composing);
  EXPECT_EQ(editor_text(*v->note_input()), "a ");  // still being composed
  v->note_input()->selectAll();
  EXPECT_TRUE(command(Command::FormatItalic));
  EXPECT_NE(editor_text(*v->note_input()).find("kan"), std::string::npos);

  QTest::keyClicks(v->title_input(), "T");
  QInputMethodEvent title_composing(QStringLiteral("itle"), {});
  QCoreApplication::sendEvent(v->title_input(), &title_composing);
  EXPECT_TRUE(command(Command::Escape));
  EXPECT_EQ(item(n).title, "Title");
}

}  // namespace
}  // namespace tessarine::test
