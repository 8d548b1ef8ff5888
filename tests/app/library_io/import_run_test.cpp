// Imports started by the window: in the background on a copy, taken over whole, with their
// notices; failures leave everything as it was.

#include "library_io/import_run.hpp"

#include <sqlite3.h>

#include <QImage>
#include <fstream>

#include "commands/dispatcher.hpp"
#include "commands/keymap.hpp"
#include "library_io/transfer_commands.hpp"
#include "tessarine/export/archive_export.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "tessarine/library/store/open.hpp"
#include "transfer_fixture.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;
namespace fs = std::filesystem;

namespace {

std::string read_bytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Runs SQL on a database file, creating the file and its folder when needed. The ASSERT macros
// require a void function and leave only this helper, so a calling test continues after a failure
// here.
void exec_sql(const fs::path& db_path, const std::string& sql) {
  fs::create_directories(db_path.parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(db_path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // The message is copied before SQLite's buffer is freed, and the result is asserted only after
  // the database is closed, so a failure leaves neither of them open.
  std::string msg = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// Supplies real archives to import. The picture is written in SetUp because board_archive stores
// it in each library it builds and the tests compare the imported bytes with it.
class ImportRunTest : public TransferTest {
 protected:
  fs::path picture;  // the bytes the imported image must carry

  void SetUp() override {
    TransferTest::SetUp();
    picture = home.path() / "pic.png";
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));
  }

  // A board archive written by the project's own exporter from a library of its own: a note and
  // a picture.
  fs::path board_archive(const std::string& title) {
    // The title names both the source folder and the archive, so each call within a test needs a
    // title of its own. A repeated one would reopen the earlier source library and aim at an
    // archive that already exists.
    Result<Library> src = Library::open(home.path() / ("src-" + title));
    EXPECT_TRUE(src);
    Result<Id> b = edits::create_board(*src, title);
    EXPECT_TRUE(b);
    Item note = Item::create(*b, ItemKind::Note);
    note.title = "a note";
    EXPECT_TRUE(edits::add_item(*src, std::move(note), std::nullopt));
    Item image = Item::create(*b, ItemKind::Image);
    image.title = "a picture";
    EXPECT_TRUE(edits::add_item(*src, std::move(image), store::AssetSource(picture)));
    fs::create_directories(home.path() / "out");
    Result<fs::path> written =
        exporting::export_board_package(*src, *b, home.path() / "out" / title);
    EXPECT_TRUE(written) << (written ? "" : written.error().message());
    return *written;
  }
};

TEST_F(ImportRunTest, BoardArchiveArrivesWholeWithItsPictureAndIsShown) {
  open();
  Id mine = board("Mine");
  Id n = note(mine, "old");
  // Puts one step in the undo history, so that the check for an empty history after the import has
  // something to detect.
  edit_title(n, "renamed");
  ASSERT_EQ(ws->history().undo_stack().size(), 1u);
  const fs::path archive = board_archive("Trip");

  start_import(*ws, archive);
  // No events have been processed since the start, so the result cannot have been taken over yet:
  // the busy text is set and the board is still absent.
  EXPECT_EQ(ws->enrichment().busy_status(),
            std::optional<std::string>("Importing Trip.moodboard…"));
  EXPECT_EQ(board_titled("Trip"), nullptr) << "the shown library is not touched while it runs";
  wait_idle();

  const Board* trip = board_titled("Trip");
  ASSERT_NE(trip, nullptr);
  EXPECT_NE(trip->id, mine);
  auto items = items_of(trip->id);
  ASSERT_EQ(items.size(), 2u);
  // The order of the two items is not fixed, so the picture is picked by its kind.
  const Item* image = items[0]->kind == ItemKind::Image ? items[0] : items[1];
  std::optional<fs::path> asset = store::asset_path(lib(), *image);
  ASSERT_TRUE(asset);
  // Four steps up from the file is the library folder, so the picture lies three folders below the
  // root of the shown library. It was copied in and does not point back to the archive or its
  // source.
  EXPECT_EQ(asset->parent_path().parent_path().parent_path().parent_path(), root());
  EXPECT_EQ(read_bytes(*asset), read_bytes(picture));

  EXPECT_EQ(toast_texts(), std::vector<std::string>{"Imported 1 board with 2 items"});
  EXPECT_TRUE(ws->history().undo_stack().empty() && ws->history().redo_stack().empty())
      << "the history is cleared";
  EXPECT_TRUE(ws->view_state().view() == board::MainView::board_view(trip->id))
      << "the newest board is shown";
  // The board is also remembered in the preferences, not just shown.
  EXPECT_EQ(ws->prefs().lastBoard, trip->id);

  // The import is on disk: the library read from its folder again holds it too.
  Result<Library> reread = Library::open(root());
  ASSERT_TRUE(reread);
  EXPECT_NE(reread->board(trip->id), nullptr);
}

TEST_F(ImportRunTest, FailedImportsChangeNothingAndSayWhy) {
  const fs::path not_archive = home.path() / "plain folder";
  fs::create_directories(not_archive);
  const fs::path database = home.path() / "notes.db";
  // Any valid SQLite file will do here; its table has nothing to do with boards. The notice has to
  // recognise the database and point to the data folder instead.
  exec_sql(database, "CREATE TABLE t (x);");
  const fs::path missing = home.path() / "missing.moodboard";
  struct Case {
    fs::path path;
    std::string notice_start;
  };
  // Only the start of each notice is compared. For the missing file, the system's own reason
  // follows the last colon and is not fixed here.
  const Case cases[] = {
      {not_archive, "Import failed: " + not_archive.string() + " is not a Tessarine archive"},
      {database, "Import failed: " + database.string() +
                     " is a database, not a moodboard; choose the Tessarine 1 data folder instead"},
      {missing, "Import failed: reading " + missing.string() + ": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    // Each case gets a newly opened library with one board, one note and one undo step. The root
    // is removed at the end of the pass so that the next case does not find this one's content.
    open();
    Id mine = board("Mine");
    Id n = note(mine, "old");
    edit_title(n, "renamed");
    ws->view_state().set_view(board::MainView::board_view(mine));
    const size_t boards_before = lib().boards.size();
    const size_t items_before = lib().items.size();

    start_import(*ws, c.path);
    wait_idle();

    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].kind, ToastKind::Error);
    EXPECT_EQ(toasts()[0].message.rfind(c.notice_start, 0), 0u) << toasts()[0].message;
    EXPECT_EQ(lib().boards.size(), boards_before);
    EXPECT_EQ(lib().items.size(), items_before);
    // A successful import empties the history, so the single step still being there shows that
    // nothing was taken over.
    EXPECT_EQ(ws->history().undo_stack().size(), 1u) << "a failed import keeps the history";
    EXPECT_TRUE(ws->view_state().view() == board::MainView::board_view(mine));
    fs::remove_all(root());
  }
}

TEST_F(ImportRunTest, EarlierVersionsFolderWithSkippedEntriesWarnsOnce) {
  fixture::LogCapture log;
  open();
  const fs::path folder = home.path() / "Tessarine";
  // The second item has neither a title nor an image file. It is still counted among the 2 items,
  // and the warning calls it "Image" after its kind. The quotes in the board title check that they
  // survive the import.
  exec_sql(folder / "data.sqlite",
           "CREATE TABLE moodboards (id INTEGER, title TEXT, created_at);"
           "CREATE TABLE items (id INTEGER, moodboard_id INTEGER, klass TEXT, title TEXT);"
           "INSERT INTO moodboards VALUES (1, 'Old \"board\"', 1700000000);"
           "INSERT INTO items VALUES (1, 1, 'note', 'kept'), (2, 1, 'image', NULL);");

  import_earlier_library(*ws, folder);
  EXPECT_EQ(ws->enrichment().busy_status(),
            std::optional<std::string>("Importing Tessarine 1 library…"));
  wait_idle();

  ASSERT_EQ(toasts().size(), 2u);
  EXPECT_EQ(toasts()[0].kind, ToastKind::Info);
  EXPECT_EQ(toasts()[0].message, "Imported 1 board with 2 items");
  EXPECT_EQ(toasts()[1].kind, ToastKind::Warning);
  EXPECT_EQ(toasts()[1].message,
            "1 entry could not be imported. First: item 2 (\"Image\"): image file is missing");
  // The log receives the full list as one entry, with the quotes inside each message escaped,
  // while the notice above shows the first message as it is.
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                      "WARN Tessarine::workspace: import warnings: [\n"
                      "    \"item 2 (\\\"Image\\\"): image file is missing\",\n"
                      "]"),
            log.lines.end());
  EXPECT_NE(board_titled("Old \"board\""), nullptr);
}

TEST_F(ImportRunTest, FolderWithoutTheEarlierDatabaseIsRefusedBeforeAnythingStarts) {
  open();
  fs::create_directories(home.path() / "empty");
  import_earlier_library(*ws, home.path() / "empty");
  // There is no wait_idle in this test: the refusal is given during the call itself, so no
  // background work may be pending at this point.
  EXPECT_FALSE(ws->enrichment().busy_status());
  ASSERT_EQ(toasts().size(), 1u);
  EXPECT_EQ(toasts()[0].kind, ToastKind::Error);
  EXPECT_EQ(toasts()[0].message.rfind("That folder has no Tessarine 1 library.", 0), 0u);
}

TEST_F(ImportRunTest, ImportThatAddsNoBoardKeepsTheView) {
  open();
  board("Mine");
  ws->view_state().set_view(board::MainView::boards());
  // An old-format library whose moodboards folder is empty: a success that adds nothing.
  const fs::path old_library = home.path() / "old";
  fixture::write_file(old_library / "library.json", R"({"schemaVersion": 1})");
  fs::create_directories(old_library / "moodboards");

  start_import(*ws, old_library);
  wait_idle();
  EXPECT_EQ(toast_texts(), std::vector<std::string>{"Imported 0 boards with 0 items"});
  // The import succeeded but added no board to move to, so the window stays on the boards home.
  EXPECT_TRUE(ws->view_state().view() == board::MainView::boards());
}

TEST_F(ImportRunTest, EditsMadeWhileAnImportRunsAreKept) {
  open();
  Id mine = board("Mine");
  Id n = note(mine, "before");
  const fs::path archive = board_archive("Trip");

  // The import works on a copy of the library taken at this call. Taking the result over as it is
  // would bring back the title "before", so the edit below must be kept when the two are brought
  // together.
  start_import(*ws, archive);
  // The copy was taken: this edit happens after it, before the result is taken over.
  edit_title(n, "typed meanwhile");
  wait_idle();

  ASSERT_NE(board_titled("Trip"), nullptr);
  EXPECT_EQ(lib().item(n)->title, "typed meanwhile");
}

TEST_F(ImportRunTest, TwoImportsAtOnceBothEndUpInTheShownLibrary) {
  open();
  const fs::path first = board_archive("First");
  const fs::path second = board_archive("Second");
  // The second import starts before the first result is taken over, so its copy of the library
  // lacks the first board. The busy text names the import started last.
  start_import(*ws, first);
  start_import(*ws, second);
  EXPECT_EQ(ws->enrichment().busy_status(),
            std::optional<std::string>("Importing Second.moodboard…"));
  // Each result replaces the shown library; the reopens that follow bring back the other one.
  auto whole = [&](const char* title) {
    const Board* b = board_titled(title);
    return b && items_of(b->id).size() == 2;
  };
  // A single wait for idle is not enough, because the boards may come and go until the last
  // reopen. The condition asks for both boards at once, each with its two items.
  ASSERT_TRUE(eventually([&] { return whole("First") && whole("Second"); }));
}

TEST_F(ImportRunTest, CommandsAndOpenedFilesGoThroughTheSameImport) {
  open();
  Keymap keymap;
  Dispatcher dispatcher(keymap);
  install_transfer_commands(dispatcher, *ws, fake.panels());

  // The Import panel: files and folders, several at once; each chosen path is imported.
  fake.open_answer = std::vector<fs::path>{board_archive("One"), board_archive("Two")};
  // One dispatch opens one panel, and the two paths in its answer start two overlapping imports,
  // so the test waits until both boards are present.
  ASSERT_TRUE(dispatcher.dispatch(Command::ImportArchive));
  ASSERT_EQ(fake.opened.size(), 1u);
  EXPECT_TRUE(fake.opened[0].files && fake.opened[0].directories && fake.opened[0].multiple);
  EXPECT_EQ(fake.opened[0].prompt, QString("Import"));
  ASSERT_TRUE(eventually([&] { return board_titled("One") && board_titled("Two"); }));

  // A cancelled panel does nothing.
  fake.open_answer.reset();
  // This is the second request to the open panel, hence index 1 below. Unlike the first it takes
  // folders only, and just one of them.
  ASSERT_TRUE(dispatcher.dispatch(Command::ImportTessarine1));
  EXPECT_FALSE(fake.opened[1].files);
  EXPECT_TRUE(fake.opened[1].directories && !fake.opened[1].multiple);
  EXPECT_EQ(fake.opened[1].prompt, QString("Import Library"));
  EXPECT_FALSE(ws->enrichment().busy_status());

  // Archives among dropped files come through the workspace's hook.
  ASSERT_TRUE(ws->can_import());
  emit ws->import_requested(board_archive("Dropped"));
  ASSERT_TRUE(eventually([&] { return board_titled("Dropped") != nullptr; }));

  // A file opened from outside waits in the workspace's list until the next refresh.
  ws->open_library().queue_imports({board_archive("Three")});
  // Queuing alone imports nothing; this triggers the refresh that picks up the list. The list must
  // be empty afterwards, or the next refresh would import the same file again.
  ws->notify();
  ASSERT_TRUE(eventually([&] { return board_titled("Three") != nullptr; }));
  EXPECT_TRUE(ws->open_library().pending_imports().empty());
}

TEST_F(ImportRunTest, AnswersArrivingAfterTheWindowClosedAreDropped) {
  open();
  Id b = board("b");
  ws->view_state().set_view(board::MainView::board_view(b));
  // From here the fake panels keep their answers in fake.later, so the test can deliver them after
  // the window is gone.
  fake.defer = true;
  fake.open_answer = std::vector<fs::path>{board_archive("Late")};
  fake.save_answer = home.path() / "late";
  Keymap keymap;
  Dispatcher dispatcher(keymap);
  install_transfer_commands(dispatcher, *ws, fake.panels());
  for (Command c : {Command::ImportArchive, Command::ExportBoard, Command::ExportLibrary}) {
    ASSERT_TRUE(dispatcher.dispatch(c));
  }
  // An import is left running too, so its result also arrives with no workspace to receive it.
  start_import(*ws, board_archive("Running"));

  window.reset();  // the workspace goes with its window
  ASSERT_TRUE(ws.isNull());
  // Each answer calls back into code that was started for the destroyed workspace. It has to
  // notice that and return without touching it or writing a file.
  for (auto& answer : fake.later) answer();
  QTest::qWait(500);  // the running import ends meanwhile
  EXPECT_FALSE(fs::exists(home.path() / "late.moodboard"));
  EXPECT_FALSE(fs::exists(home.path() / "late.tessarinelib"));
  // The commands outlive the window and do nothing then.
  dispatcher.dispatch(Command::ExportBoard);
  // The count is still 2, one request for each export made while the window was open, so this last
  // command did not ask for a panel.
  EXPECT_EQ(fake.saved.size(), 2u);
}

}  // namespace
