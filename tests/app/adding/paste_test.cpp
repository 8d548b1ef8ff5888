// Paste, New Note and Add Link through the workspace.

#include <QMimeData>

#include "adding/add_content.hpp"
#include "i18n/current_language.hpp"
#include "platform/clipboard.hpp"
#include "support/adding_fixture.hpp"
#include "tessarine/library/store/asset_files.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;
namespace fs = std::filesystem;

namespace {

// What another program puts on the clipboard: a text and a picture side by side.
QMimeData* text_and_picture(const std::string& text, bool with_picture) {
  // The object has no parent. The tests hand it to the clipboard, whose setMimeData takes
  // ownership, so they never delete it and use each one once.
  auto* mime = new QMimeData;
  // Empty text sets no text format at all, so the picture cases with "" offer the picture alone
  // and not an empty text beside it.
  if (!text.empty()) mime->setText(QString::fromStdString(text));
  // Set as encoded bytes instead of a decoded image, so that the stored asset can be compared with
  // kPng byte for byte.
  if (with_picture)
    mime->setData("image/png", QByteArray(kPng.data(), static_cast<qsizetype>(kPng.size())));
  return mime;
}

}  // namespace

TEST_F(AddingTest, PasteAddsWhatTheClipboardHoldsInItsPrecedence) {
  start();
  const Id b = board("Board");
  ws->view_state().set_view(board::MainView::board_view(b));
  struct Case {
    const char* what;
    QMimeData* content;
    // No kind means the paste must add nothing and leave the undo stack as it was.
    std::optional<ItemKind> kind;
  };
  // The limit for a line beside a picture lies here: 299 characters still give the image, 300 give
  // a note.
  const std::string long_line(300, 'x');
  const Case cases[] = {
      {"an address", text_and_picture("https://example.com/a", false), ItemKind::Bookmark},
      {"a bare host", text_and_picture("example.com", false), ItemKind::Note},
      {"blank text", text_and_picture(" \n ", false), std::nullopt},
      {"a picture alone", text_and_picture("", true), ItemKind::Image},
      {"a picture with a short line", text_and_picture(std::string(299, 'x'), true),
       ItemKind::Image},
      {"a picture with a long line", text_and_picture(long_line, true), ItemKind::Note},
      {"a picture with two lines", text_and_picture("a\nb", true), ItemKind::Note},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one board and one history, so each is measured by how much the stack grows,
    // not by its total.
    const size_t steps = ws->history().undo_stack().size();
    QGuiApplication::clipboard()->setMimeData(c.content);
    paste_clipboard(*ws);
    if (!c.kind) {
      EXPECT_EQ(ws->history().undo_stack().size(), steps);
      continue;
    }
    // Checked without wait_for_adds: texts and picture data are pasted before paste_clipboard
    // returns. The assertion also guards the back() below.
    ASSERT_EQ(ws->history().undo_stack().size(), steps + 1);
    EXPECT_EQ(ws->history().undo_stack().back().label, "Paste");
    ASSERT_EQ(ws->selection().ids().size(), 1u);
    const Item& item = *lib().item(ws->selection().ids()[0]);
    EXPECT_EQ(item.kind, *c.kind);
    EXPECT_EQ(item.board, b);
    if (item.kind == ItemKind::Image) {
      EXPECT_EQ(item.title, "");
      EXPECT_EQ(fixture::read_file(*store::asset_path(lib(), item)), kPng);
    }
  }
  // Only the first case makes a bookmark, so the first id of the first fetch must be the item with
  // that address.
  ASSERT_FALSE(fetched.empty());
  EXPECT_EQ(lib().item(fetched.front().at(0))->url, "https://example.com/a");
  // Holds for the whole table: the blank text is passed over without a notice too.
  EXPECT_TRUE(toasts().empty());
}

TEST_F(AddingTest, PastedFilesAreAddedAsADrop) {
  start();
  const fs::path a = file("a.png", kPng);
  // The clipboard offers the path and its name as text. The path has to win, or the result would
  // be a note reading "a.png".
  platform::write_to_clipboard(clipboard::ClipboardContent{
      {clipboard::ClipboardPaths{{a}}, clipboard::ClipboardText{"a.png", std::nullopt}}});
  paste_clipboard(*ws);
  // Unlike pasted text, files go through the add queue, so the step exists only after this wait.
  wait_for_adds();
  // No board is shown, so one has to be made first, which is the "Change" step. The files then
  // carry the drop's label "Add", not "Paste".
  EXPECT_EQ(labels(), (std::vector<std::string>{"Change", "Add"}));
  ASSERT_EQ(ws->selection().ids().size(), 1u);
  EXPECT_EQ(lib().item(ws->selection().ids()[0])->title, "a");
}

TEST_F(AddingTest, ANewNoteIsSelectedAndOpened) {
  start();
  const Id b = board("Board");
  ws->view_state().set_view(board::MainView::board_view(b));
  // A random id that belongs to no item. If it is still the anchor afterwards, new_note changed
  // the selected ids without moving the anchor.
  ws->selection().set_anchor(Id::random());
  const auto anchor = ws->selection().anchor();
  new_note(*ws);
  ASSERT_EQ(ws->selection().ids().size(), 1u);
  EXPECT_EQ(opened, ws->selection().ids());
  EXPECT_EQ(ws->selection().anchor(), anchor);
  EXPECT_EQ(lib().item(ws->selection().ids()[0])->kind, ItemKind::Note);
  EXPECT_EQ(labels(), (std::vector<std::string>{"New Note"}));
}

TEST_F(AddingTest, AddLinkRefusesWhatIsNoAddressAndFetchesTheNewBookmark) {
  start();
  add_link(*ws, "not an address");
  EXPECT_EQ(toast_texts(ToastKind::Error),
            (std::vector<std::string>{"That does not look like a web address."}));
  // Looked at before the second call, because a valid address does create a board and steps.
  EXPECT_TRUE(ws->history().undo_stack().empty());
  EXPECT_EQ(lib().boards.size(), 0u) << "no Inbox for a refused address";

  add_link(*ws, "Example.COM/path");
  EXPECT_EQ(labels(), (std::vector<std::string>{"Change", "Add Link"}));
  ASSERT_EQ(fetched.size(), 1u);
  ASSERT_EQ(fetched[0].size(), 1u);
  EXPECT_EQ(lib().item(fetched[0][0])->url, "https://example.com/path");
}

// A picture that cannot be stored (the board's assets folder is a file) ends in one Error notice
// that says the paste failed, in the language shown, with the cause; nothing is added.
TEST_F(AddingTest, APictureThatCannotBeStoredSaysThePasteFailed) {
  start();
  const Id b = board("Board");
  ws->view_state().set_view(board::MainView::board_view(b));
  // With a plain file in the folder's place, anything created below that path fails with "Not a
  // directory", the cause looked for in the notice.
  fs::remove_all(store::assets_dir(root(), b));
  fixture::write_file(store::assets_dir(root(), b), "not a folder");
  struct Case {
    Language language;
    const char* notice;
  };
  for (const Case& c : {Case{Language::English, "Could not paste: "},
                        Case{Language::German, "Einfügen fehlgeschlagen: "}}) {
    // The language is set apart from the workspace, so it would outlast this test; it is put back
    // to English after the loop.
    app::internal::store_current_language(c.language);
    const size_t shown = toasts().size();
    QGuiApplication::clipboard()->setMimeData(text_and_picture("", true));
    paste_clipboard(*ws);
    ASSERT_EQ(toasts().size(), shown + 1);
    const app::ToastRecord notice = toasts().back();
    EXPECT_EQ(notice.kind, ToastKind::Error);
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(notice.message.rfind(c.notice, 0), 0u) << notice.message;
    // The cause is expected in the same words in both rounds; only the text before it is
    // translated.
    EXPECT_NE(notice.message.find("Not a directory"), std::string::npos) << notice.message;
  }
  app::internal::store_current_language(Language::English);
  EXPECT_TRUE(ws->history().undo_stack().empty());
  EXPECT_TRUE(lib().items.empty());
}
