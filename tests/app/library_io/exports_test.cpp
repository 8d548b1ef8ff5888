// Board and library archives and sheets exported from the window: the save panels, the files
// written, the notices, and the round trip of a library through its archive.

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "library_io/archive_exports.hpp"
#include "library_io/import_run.hpp"
#include "library_io/sheet_export.hpp"
#include "tessarine/base/format.hpp"
#include "tessarine/board/layout_cache.hpp"
#include "tessarine/library/query/query.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "transfer_fixture.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;
namespace fs = std::filesystem;

namespace {

// Runs a command; its exit status and what it printed.
std::pair<int, std::string> run(const std::string& command) {
  std::string out;
  // The redirect joins error output to the normal output, so a failing check can print its reason
  // through `<< out`. A pipe that cannot be opened gives -1, a value no finished command can
  // return, since WEXITSTATUS yields 0 to 255.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, out};
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  // pclose waits for the command to end, and its raw wait status has to go through WEXITSTATUS
  // before it can be compared with 0. A program the shell cannot find shows up here as 127, so the
  // status check fails too.
  int status = ::pclose(pipe);
  return {WEXITSTATUS(status), out};
}

// The single quotes make the shell take spaces in a path literally; this holds for paths that
// contain no single quote themselves.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Points HOME at the fixture's home folder while a test runs, so that the Downloads folder the
// save panels start in is one the test can inspect and fill.
class ExportTest : public TransferTest {
 protected:
  std::string saved_home;

  void SetUp() override {
    TransferTest::SetUp();
    // The value is copied because the pointer from getenv may no longer be valid after the setenv
    // below. It is null when HOME is unset, and then saved_home stays empty.
    if (const char* h = std::getenv("HOME")) saved_home = h;
    ::setenv("HOME", home.path().c_str(), 1);
    fs::create_directories(downloads());
  }
  void TearDown() override {
    ::setenv("HOME", saved_home.c_str(), 1);
    TransferTest::TearDown();
  }
  fs::path downloads() const { return home.path() / "Downloads"; }

  // Adds an image item backed by a real PNG of the given size. The title doubles as the file name
  // in the home folder, so it must be a valid name, and a repeated title overwrites the earlier
  // file.
  Id picture_item(const Id& board, const std::string& title, int w, int h) {
    const fs::path file = home.path() / strfmt("{}.png", title);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    EXPECT_TRUE(image.save(QString::fromStdString(file.string())));
    Item item = Item::create(board, ItemKind::Image);
    item.title = title;
    Result<Id> id = edits::add_item(lib(), std::move(item), store::AssetSource(file));
    EXPECT_TRUE(id);
    return *id;
  }

  // The window's item layout of the shown view, as the board body keeps it.
  void lay_out() {
    // The layout is a snapshot of the view, revision and items at this moment. Call this after
    // set_view and after the last item is added, or the shown list will not match the board being
    // exported.
    board::RowSizes sizes;
    board::LayoutInputs inputs;
    inputs.revision = ws->revision();
    inputs.view = ws->view_state().view();
    inputs.content_width = 1200;
    std::optional<board::JustifiedLayout> layout;
    board::refresh_layout_cache(layout, sizes, lib(), inputs);
    ws->set_shown_list(std::make_shared<const board::JustifiedLayout>(std::move(*layout)));
  }
};

TEST_F(ExportTest, BoardArchiveNeedsAShownBoard) {
  open();
  board("b");
  ws->view_state().set_view(board::MainView::boards());
  // With the boards home in view there is no single board to write. The refusal must come before
  // the panel is asked for, which is why fake.saved stays empty.
  export_board(*ws, fake.panels());
  EXPECT_TRUE(fake.saved.empty());
  EXPECT_EQ(toast_texts(), std::vector<std::string>{"Open a board to export it."});
}

TEST_F(ExportTest, BoardArchiveUnderItsSafeNameAndNeverOverAnExistingOne) {
  open();
  Id b = board("Plans: A/B?");
  note(b, "n");
  ws->view_state().set_view(board::MainView::board_view(b));
  // The answer has no extension, and the export adds it: "chosen" becomes "chosen.moodboard".
  fake.save_answer = downloads() / "chosen";

  export_board(*ws, fake.panels());
  ASSERT_EQ(fake.saved.size(), 1u);
  EXPECT_EQ(fake.saved[0].first, downloads());
  // The colon, the slash and the question mark each turn into a dash, so "Plans: A/B?" is
  // suggested as "Plans- A-B-". The notice below still shows the title as typed.
  EXPECT_EQ(fake.saved[0].second, "Plans- A-B-.moodboard");
  const fs::path written = downloads() / "chosen.moodboard";
  EXPECT_TRUE(fs::is_regular_file(written / "board.json"));
  EXPECT_EQ(toast_texts(), std::vector<std::string>{"Exported “Plans: A/B?”"});
  EXPECT_EQ(fake.revealed, std::vector<fs::path>{written});

  // The panel gives the same answer again, and that path now exists. The export must fail instead
  // of replacing the archive, and must not reveal it a second time. The first notice is still
  // listed, so the error is at index 1.
  export_board(*ws, fake.panels());
  ASSERT_EQ(toasts().size(), 2u);
  EXPECT_EQ(toasts()[1].kind, ToastKind::Error);
  EXPECT_EQ(toasts()[1].message, strfmt("Export failed: {} already exists", written));
  EXPECT_EQ(fake.revealed.size(), 1u);
}

TEST_F(ExportTest, CancelledSavePanelWritesNothing) {
  open();
  Id b = board("b");
  ws->view_state().set_view(board::MainView::board_view(b));
  // save_answer was never set, so the fake panel answers as if cancelled. It still records both
  // requests, which proves that the panels were shown and that the exports stopped because of the
  // answer.
  export_board(*ws, fake.panels());
  export_library(*ws, fake.panels());
  EXPECT_EQ(fake.saved.size(), 2u);
  EXPECT_TRUE(fs::is_empty(downloads()));
  EXPECT_TRUE(toasts().empty());
}

TEST_F(ExportTest, LibraryArchiveImportsIntoAnEmptyLibraryAsItWas) {
  open();
  Id first = board("First");
  note(first, "one", "text of one");
  picture_item(first, "pic", 30, 20);
  Id second = board("Second");
  bookmark(second, "site", "https://example.com/a");
  Id gone = board("Gone");
  // A board in the trash is left out of the archive: three boards exist here, but the notice
  // counts 2 and the import brings back no "Gone".
  put_board_in_trash(gone, 1);
  fake.save_answer = downloads() / "backup";

  export_library(*ws, fake.panels());
  ASSERT_EQ(fake.saved.size(), 1u);
  EXPECT_EQ(fake.saved[0].second, "Tessarine Backup.tessarinelib");
  const fs::path archive = downloads() / "backup.tessarinelib";
  EXPECT_EQ(toast_texts(), std::vector<std::string>{"Exported 2 boards"});
  EXPECT_EQ(fake.revealed, std::vector<fs::path>{archive});

  // Another window over an empty library in a folder of its own.
  auto describe = [](const Library& l) {
    // Flattens a library into lines that can be compared: each board title in sorted order,
    // followed by one line per item with its kind, title, text, address and asset size in bytes.
    // Ids are left out, so the comparison does not depend on the import keeping them.
    std::vector<std::string> out;
    for (const Board* b : query::sorted_boards(l)) {
      std::vector<std::string> items;
      for (const auto& [id, item] : l.items) {
        if (item->board != b->id) continue;
        std::string asset;
        if (std::optional<fs::path> p = store::asset_path(l, *item)) {
          std::ifstream f(*p, std::ios::binary);
          asset = std::to_string(std::string(std::istreambuf_iterator<char>(f), {}).size());
        }
        items.push_back(strfmt("{}|{}|{}|{}|{}", item_kind_name(item->kind), item->title,
                               item->text, item->url, asset));
      }
      // The items are visited in the order of their container, which need not be the same in both
      // libraries, so the lines are sorted before they are compared.
      std::sort(items.begin(), items.end());
      out.push_back(b->title);
      out.insert(out.end(), items.begin(), items.end());
    }
    return out;
  };
  // This has to be taken before make() below puts the window on the other library, because lib()
  // then refers to that one.
  const std::vector<std::string> exported = describe(lib());
  Result<Library> empty = Library::open(home.path() / "other");
  ASSERT_TRUE(empty);
  make(std::move(empty).value());
  start_import(*ws, archive);
  wait_idle();
  EXPECT_EQ(toast_texts(), std::vector<std::string>{"Imported 2 boards with 3 items"});
  EXPECT_EQ(describe(lib()), exported);
  EXPECT_EQ(board_titled("Gone"), nullptr);
}

TEST_F(ExportTest, SheetsAreRefusedWithoutABoardWithItems) {
  open();
  Id empty = board("empty");
  struct Case {
    board::MainView view;
    bool laid_out;
  };
  const Case cases[] = {
      {board::MainView::boards(), false},
      {board::MainView::trash(), false},
      {board::MainView::board_view(empty), true},   // laid out, but nothing in it
      {board::MainView::board_view(empty), false},  // no layout yet
  };
  for (const Case& c : cases) {
    ws->view_state().set_view(c.view);
    // Drops the layout of the previous case; otherwise the last case would still have the one made
    // for the case before it.
    ws->set_shown_list(nullptr);
    if (c.laid_out) lay_out();
    export_sheet(*ws, exporting::SheetFormat::Pdf, fake.panels());
  }
  EXPECT_TRUE(fake.saved.empty());
  EXPECT_EQ(toast_texts(),
            std::vector<std::string>(4, "Open a board with items to export a sheet."));
}

TEST_F(ExportTest, SheetsAreWrittenInTheBackgroundAsReadablePdfAndPng) {
  open();
  Id b = board("Mood / Board");
  // The widths are 60, 80 and 100 at a height of 40, so the sheet has to place pictures of
  // different proportions.
  for (int i = 0; i < 3; ++i) picture_item(b, strfmt("p{}", i), 60 + 20 * i, 40);
  note(b, "Plan", "## Plan\n- milk");
  bookmark(b, "A site", "https://www.example.com/page");
  ws->view_state().set_view(board::MainView::board_view(b));
  lay_out();

  struct Case {
    exporting::SheetFormat format;
    std::string chosen;  // as typed in the panel
    std::string written;
    std::string check;   // a command that must accept the file
    std::string expect;  // in what it prints
  };
  // A name typed without an extension gets one, "sheet" becoming "sheet.pdf", while one that
  // already has it is not doubled: "sheet.png" stays as it is.
  const Case cases[] = {
      {exporting::SheetFormat::Pdf, "sheet", "sheet.pdf", "pdfinfo", "Mood / Board"},
      {exporting::SheetFormat::Png, "sheet.png", "sheet.png", "identify", "PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    // The requests and revealed files are cleared for each format so that both can be checked by
    // exact count. The notices are not cleared, which is why the last one is read below.
    fake.saved.clear();
    fake.revealed.clear();
    fake.save_answer = downloads() / c.chosen;
    export_sheet(*ws, c.format, fake.panels());
    ASSERT_EQ(fake.saved.size(), 1u);
    EXPECT_EQ(fake.saved[0].first, downloads());
    EXPECT_EQ(fake.saved[0].second,
              std::string("Mood - Board.") + exporting::sheet_extension(c.format));
    // This is checked before wait_idle lets the job finish, as the busy text is there only while
    // the export runs.
    EXPECT_EQ(ws->enrichment().busy_status(), std::optional<std::string>("Exporting sheet…"));
    wait_idle();
    EXPECT_EQ(toasts().back().message, "Exported “Mood / Board”");
    const fs::path written = downloads() / c.written;
    EXPECT_EQ(fake.revealed, std::vector<fs::path>{written});
    auto [status, out] = run(c.check + " " + quoted(written));
    EXPECT_EQ(status, 0) << out;
    // For the PDF this shows that the board title, slash included, went into the document's own
    // information; for the PNG it shows that the file really has that format.
    EXPECT_NE(out.find(c.expect), std::string::npos) << out;
  }
}

TEST_F(ExportTest, CanvasBoardSheetIsOnePageAroundItsPlacedCards) {
  open();
  Id b = board("Canvas");
  // The board is changed on a copy, saved to disk and then put into the library in memory. Both
  // steps are needed to keep the two in agreement; the cards below are placed the same way.
  Board laid_out = *lib().board(b);
  laid_out.layout = BoardLayout::Canvas;
  ASSERT_TRUE(store::save_board(lib(), laid_out));
  lib().boards.insert_or_assign(b, Cow<Board>(laid_out));
  // The bounding box of the placed cards is 12000 x 3000; the unplaced note takes no part.
  const CanvasRect rects[] = {{-500, 100, 4000, 1000, 1}, {7500, 2100, 4000, 1000, 2}};
  // The cards span x from -500 to 7500 + 4000 = 11500 and y from 100 to 2100 + 1000 = 3100, which
  // gives the 12000 by 3000 box. The negative start checks that the page follows the cards and not
  // the origin.
  for (const CanvasRect& r : rects) {
    Id n = note(b, "placed", "text");
    Item item = *lib().item(n);
    item.canvas = r;
    ASSERT_TRUE(store::save_item(lib(), item));
    lib().items.insert_or_assign(n, Cow<Item>(item));
  }
  note(b, "not placed");
  ws->view_state().set_view(board::MainView::board_view(b));
  lay_out();
  std::optional<exporting::SheetJob> job = shown_sheet_job(*ws);
  ASSERT_TRUE(job);
  const auto* canvas = std::get_if<exporting::SheetCanvas>(&job->layout);
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->cards.size(), 2u);
  // The subtitle counts all three items although only two cards are drawn. Comparing rfind at
  // position 0 with 0 tests for a prefix, so the text after the separator is left open.
  EXPECT_EQ(job->subtitle.rfind("3 items · ", 0), 0u) << job->subtitle;

  fake.save_answer = downloads() / "canvas.pdf";
  export_sheet(*ws, exporting::SheetFormat::Pdf, fake.panels());
  wait_idle();
  auto [status, out] = run("pdfinfo " + quoted(downloads() / "canvas.pdf"));
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Page size:       6080 x 1654 pts"), std::string::npos) << out;
}

TEST_F(ExportTest, SheetThatCannotBeWrittenSaysSoAndLeavesNothing) {
  open();
  Id b = board("b");
  note(b, "n", "text");
  ws->view_state().set_view(board::MainView::board_view(b));
  lay_out();
  const fs::path blocker = downloads() / "a file";
  std::ofstream(blocker) << "x";
  // No folder can be made or opened below a regular file, so writing fails whatever rights the
  // user has.
  fake.save_answer = blocker / "sheet.pdf";  // a folder that is a file
  export_sheet(*ws, exporting::SheetFormat::Pdf, fake.panels());
  wait_idle();
  ASSERT_EQ(toasts().size(), 1u);
  EXPECT_EQ(toasts()[0].kind, ToastKind::Error);
  EXPECT_EQ(toasts()[0].message.rfind("Export failed: ", 0), 0u) << toasts()[0].message;
  EXPECT_TRUE(fake.revealed.empty());
  std::vector<fs::path> left;
  // Listing the folder catches a partly written or temporary file as well as a finished one: the
  // blocker must be the only entry.
  for (const auto& e : fs::directory_iterator(downloads())) left.push_back(e.path());
  EXPECT_EQ(left, std::vector<fs::path>{blocker});
}

}  // namespace
