// Change recording, undo and redo, detail edits and the grid zoom.

#include <filesystem>
#include <fstream>

#include "board/board_controller.hpp"
#include "board/history_board_edits.hpp"
#include "i18n/i18n.hpp"
#include "main_window/window_host.hpp"
#include "store/prefs.hpp"
#include "support/workspace_fixture.hpp"
#include "tessarine/library/store/file_stamp.hpp"
#include "tessarine/library/store/open.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;
namespace fs = std::filesystem;

namespace {

// The texts typed into an opened item's inputs.
class FakeDetail : public DetailView {
 public:
  detail::DetailEdits inputs;
  detail::DetailEdits read_detail_inputs() const override { return inputs; }
};

class HistoryTest : public WorkspaceTest {
 protected:
  Id b, n;
  void SetUp() override {
    WorkspaceTest::SetUp();
    open();
    b = board("Board");
    n = note(b, "original");
  }
  std::string title_on_disk(const Id& id) {
    Result<Item> read = store::read_item_file(store::item_path(root(), lib().item(id)->board, id));
    EXPECT_TRUE(read);
    return read ? read->title : "";
  }
  FakeDetail* open_detail(const Id& id) {
    auto* d = new FakeDetail;
    d->item_id = id;
    const Item& item = *lib().item(id);
    d->inputs = detail::DetailEdits{id, item.title, item.url, item.brief, item.text};
    ws->set_detail(d);
    ws->changes().note_detail_step();  // as opening an item does
    return d;
  }
};

TEST_F(HistoryTest, EmptyStacksDoNothingAndSayNothing) {
  const uint64_t revision = ws->revision();
  ws->undo_change();
  ws->redo_change();
  EXPECT_EQ(ws->revision(), revision);
  EXPECT_TRUE(toasts().empty());
}

TEST_F(HistoryTest, UndoAndRedoRestoreMemoryAndFilesAndSaySo) {
  edit_title(n, "renamed");
  ASSERT_EQ(ws->history().undo_stack().size(), 1u);
  const uint64_t detail_revision = ws->detail_revision();

  ws->undo_change();
  EXPECT_EQ(lib().item(n)->title, "original");
  EXPECT_EQ(title_on_disk(n), "original");
  EXPECT_TRUE(ws->history().undo_stack().empty());
  EXPECT_EQ(ws->history().redo_stack().size(), 1u);
  EXPECT_EQ(ws->detail_revision(), detail_revision + 1);

  ws->redo_change();
  EXPECT_EQ(lib().item(n)->title, "renamed");
  EXPECT_EQ(title_on_disk(n), "renamed");
  EXPECT_EQ(ws->detail_revision(), detail_revision + 2);

  ASSERT_EQ(toasts().size(), 2u);
  EXPECT_EQ(toasts()[0].message, "Undid: Rename");
  EXPECT_EQ(toasts()[0].kind, ToastKind::Info);
  EXPECT_EQ(toasts()[1].message, "Redid: Rename");
}

TEST_F(HistoryTest, AnUndoThatCannotBeWrittenSaysSo) {
  const Id other = note(b, "other");
  const Id elsewhere_board = board("Elsewhere");
  const Id elsewhere = note(elsewhere_board, "elsewhere");
  ASSERT_TRUE(ws->history().step("Rename", [&]() -> Status {
    for (const Id& id : {other, elsewhere}) {
      Item item = *lib().item(id);
      item.title += " renamed";
      if (Status saved = store::save_item(lib(), item); !saved) return saved;
      lib().items.insert_or_assign(id, Cow<Item>(item));
    }
    return {};
  }));
  // The folder of one item's board can no longer be written.
  fs::remove_all(store::items_dir(root(), elsewhere_board));
  { std::ofstream(store::items_dir(root(), elsewhere_board)) << "not a folder"; }

  ws->undo_change();
  EXPECT_EQ(lib().item(other)->title, "other") << "what could be written is undone";
  EXPECT_EQ(title_on_disk(other), "other");
  EXPECT_EQ(lib().item(elsewhere)->title, "elsewhere renamed");
  ASSERT_EQ(toasts().size(), 2u);
  EXPECT_EQ(toasts()[0].message, "Undid: Rename");
  EXPECT_EQ(toasts()[1].kind, ToastKind::Error);
  EXPECT_NE(toasts()[1].message.find(store::items_dir(root(), elsewhere_board).string()),
            std::string::npos)
      << toasts()[1].message;
  EXPECT_EQ(ws->history().redo_stack().size(), 1u) << "the step can still be redone";
}

TEST_F(HistoryTest, AFailedStepShowsItsErrorAndRecordsWhatChanged) {
  const Id other = note(b, "other");
  Status done = ws->history().step("Change", [&]() -> Status {
    Item item = *lib().item(other);
    item.title = "changed";
    if (Status saved = store::save_item(lib(), item); !saved) return saved;
    lib().items.insert_or_assign(other, Cow<Item>(item));
    return Error("disk full").context("writing the second");
  });
  EXPECT_FALSE(done);
  ASSERT_EQ(toasts().size(), 1u);
  EXPECT_EQ(toasts()[0].kind, ToastKind::Error);
  EXPECT_EQ(toasts()[0].message, "writing the second: disk full");
  ASSERT_EQ(ws->history().undo_stack().size(), 1u) << "what changed before the failure";
  EXPECT_EQ(ws->history().undo_stack()[0].label, "Change");
}

TEST_F(HistoryTest, StepsThatChangeNothingAreNotRecorded) {
  edit_title(n, "renamed");
  ws->undo_change();
  ASSERT_EQ(ws->history().redo_stack().size(), 1u);
  EXPECT_TRUE(ws->history().step("Nothing", [] { return Status(); }));
  EXPECT_TRUE(ws->history().undo_stack().empty());
  EXPECT_EQ(ws->history().redo_stack().size(), 1u) << "the redo stack stays as it was";

  edit_title(n, "again");
  EXPECT_EQ(ws->history().undo_stack().size(), 1u);
  EXPECT_TRUE(ws->history().redo_stack().empty()) << "a recorded step empties the redo stack";

  ws->clear_history();
  EXPECT_TRUE(ws->history().undo_stack().empty());
  EXPECT_TRUE(ws->history().redo_stack().empty());
  EXPECT_EQ(lib().item(n)->title, "again");
}

TEST_F(HistoryTest, KeepsTheLastHundredSteps) {
  for (int i = 0; i <= 100; ++i) edit_title(n, "t" + std::to_string(i));
  EXPECT_EQ(ws->history().undo_stack().size(), 100u);
  for (int i = 0; i < 100; ++i) ws->undo_change();
  EXPECT_EQ(lib().item(n)->title, "t0") << "the first step can no longer be undone";
  EXPECT_EQ(ws->history().redo_stack().size(), 100u);
  ws->undo_change();
  EXPECT_EQ(lib().item(n)->title, "t0");
  for (int i = 0; i < 100; ++i) ws->redo_change();
  EXPECT_EQ(lib().item(n)->title, "t100");
  EXPECT_EQ(ws->history().undo_stack().size(), 100u);
}

TEST_F(HistoryTest, UndoingAnAdditionPutsTheItemIntoTheTrash) {
  Id added;
  ASSERT_TRUE(ws->history().step("Add", [&] {
    added = note(b, "added");
    return Status();
  }));
  ws->selection().set({added});

  ws->undo_change();
  ASSERT_NE(lib().item(added), nullptr);
  EXPECT_TRUE(lib().item(added)->in_trash());
  EXPECT_TRUE(ws->selection().ids().empty()) << "trashed items leave the selection";
  ws->redo_change();
  EXPECT_FALSE(lib().item(added)->in_trash());
}

TEST_F(HistoryTest, PurgedRecordsLeaveNoStep) {
  put_in_trash(n, 1);
  ws->clear_history();
  ASSERT_TRUE(ws->history().step("Delete", [&] {
    edits::purge_item(lib(), n);
    return Status();
  }));
  EXPECT_TRUE(ws->history().undo_stack().empty());
}

TEST_F(HistoryTest, NoticesUseTheCurrentLanguageAndLabelsTheirOwn) {
  edit_title(n, "renamed", std::string(ui_text(TextId::EditButton)));
  app::internal::store_current_language(Language::German);
  ws->undo_change();
  const std::string german = fill_placeholders(ui_text(TextId::UndidWhat), {{"what", "Edit"}});
  app::internal::store_current_language(Language::English);
  ASSERT_EQ(toasts().size(), 1u);
  EXPECT_EQ(toasts()[0].message, german);
  EXPECT_NE(german, "Undid: Edit");
}

TEST_F(HistoryTest, DetailEditsOfOneOpeningMergeIntoOneStep) {
  open_detail(n);
  ASSERT_TRUE(ws->save_item_edits(detail::DetailEdits{n, "  first edit \n", "", "brief", "notes"}));
  ASSERT_TRUE(ws->save_item_edits(detail::DetailEdits{n, "second edit", "", "brief", "notes"}));
  ASSERT_EQ(ws->history().undo_stack().size(), 1u);
  const undo::UndoEntry& step = ws->history().undo_stack().back();
  EXPECT_EQ(step.label, "Edit");
  ASSERT_EQ(step.items.size(), 1u);
  EXPECT_EQ(step.items[0].before.title, "original");
  EXPECT_EQ(step.items[0].after.title, "second edit");
  EXPECT_EQ(title_on_disk(n), "second edit");

  // A new opening starts a new step.
  open_detail(n);
  ASSERT_TRUE(ws->save_item_edits(detail::DetailEdits{n, "third", "", "brief", "notes"}));
  EXPECT_EQ(ws->history().undo_stack().size(), 2u);
  ws->undo_change();
  ws->undo_change();
  EXPECT_EQ(lib().item(n)->title, "original");
}

TEST_F(HistoryTest, UnchangedDetailTextsWriteNothing) {
  const fs::path file = store::item_path(root(), b, n);
  age_file(file);
  const Stamp stamp = *store::file_stamp(file);
  const Item& item = *lib().item(n);
  ASSERT_TRUE(
      ws->save_item_edits(detail::DetailEdits{n, item.title, item.url, item.brief, item.text}));
  EXPECT_EQ(*store::file_stamp(file), stamp);
  EXPECT_TRUE(ws->history().undo_stack().empty());
}

TEST_F(HistoryTest, LinksOfBookmarksAreStoredInTheirNormalFormAndFetched) {
  Id link = bookmark(b, "site", "https://old.example/");
  Id plain = note(b, "note");
  std::vector<Id> fetched;
  QObject::connect(ws.data(), &Workspace::metadata_wanted, [&](const std::vector<Id>& ids) {
    fetched.insert(fetched.end(), ids.begin(), ids.end());
  });
  struct Case {
    Id item;
    std::string typed;
    std::string stored;
    bool fetch;
  };
  const std::vector<Case> cases = {
      {link, "  example.com ", "https://example.com/", true},
      {link, "https://example.com/", "https://example.com/", false},  // unchanged
      {link, "not a link at all", "not a link at all", true},         // kept as typed
      {link, "", "", false},                                          // emptied, nothing to fetch
      {plain, "example.org", "", false},                              // only bookmarks have links
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    fetched.clear();
    const Item& item = *lib().item(c.item);
    ASSERT_TRUE(ws->save_item_edits(
        detail::DetailEdits{c.item, item.title, c.typed, item.brief, item.text}));
    EXPECT_EQ(lib().item(c.item)->url, c.stored);
    EXPECT_EQ(fetched, c.fetch ? std::vector<Id>{c.item} : std::vector<Id>{});
  }
}

TEST_F(HistoryTest, FailedSavesAreShownAndReported) {
  fixture::LogCapture log;
  // The items folder replaced by a file: no item file can be written there.
  fs::remove_all(store::items_dir(root(), b));
  fixture::write_file(store::items_dir(root(), b), "not a folder");
  Status saved = ws->save_item_edits(detail::DetailEdits{n, "lost?", "", "", ""});
  EXPECT_FALSE(saved);
  EXPECT_EQ(lib().item(n)->title, "original");
  EXPECT_TRUE(ws->history().undo_stack().empty());
  ASSERT_EQ(toasts().size(), 1u);
  EXPECT_EQ(toasts()[0].kind, ToastKind::Error);
  EXPECT_EQ(toasts()[0].message.rfind("saving item: ", 0), 0u) << toasts()[0].message;

  Status missing = ws->save_item_edits(detail::DetailEdits{Id::random(), "x", "", "", ""});
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "item not found");
  bool logged = false;
  for (const std::string& line : log.lines) {
    if (line == "ERROR Tessarine::ui::detail: saving item: item not found") logged = true;
  }
  EXPECT_TRUE(logged);
}

TEST_F(HistoryTest, UndoAndRedoSavePendingDetailEditsFirst) {
  FakeDetail* d = open_detail(n);
  // What the view does on the reload flag: its inputs show the item again.
  auto reload = [&] {
    ASSERT_TRUE(d->reload);
    d->reload = false;
    d->inputs = detail::item_texts(*lib().item(n));
  };
  ASSERT_TRUE(ws->save_item_edits(detail::DetailEdits{n, "saved edit", "", "", ""}));
  d->inputs.title = "typed, not saved";

  ws->undo_change();
  EXPECT_EQ(lib().item(n)->title, "original") << "both edits of this opening are one step";
  EXPECT_TRUE(ws->history().undo_stack().empty());
  reload();
  // Nothing typed since: redo redoes.
  ws->redo_change();
  EXPECT_EQ(lib().item(n)->title, "typed, not saved");
  reload();

  // Typed after an undo: redo saves it first, as a new edit, which leaves nothing to redo.
  ws->undo_change();
  reload();
  d->inputs.title = "typed after undo";
  ws->redo_change();
  EXPECT_EQ(lib().item(n)->title, "typed after undo");
  EXPECT_EQ(title_on_disk(n), "typed after undo");
  EXPECT_TRUE(ws->history().redo_stack().empty());
  ws->undo_change();
  EXPECT_EQ(lib().item(n)->title, "original") << "the typed text is one undoable step";
}

// The zoom keys run the board controller's zoom command, joined to the workspace as the window
// joins it.
struct ZoomCommand {
  explicit ZoomCommand(Workspace& ws)
      : host(ws), edits(ws.history(), ws.library()), board(host, host, edits) {
    host.attach(board);
  }
  WindowHost host;
  HistoryBoardEdits edits;
  BoardController board;
};

TEST_F(HistoryTest, GridZoomStepsAreClampedAndSavedAtOnce) {
  ZoomCommand zoom(*ws);
  struct Case {
    float from;
    double step;
    float to;
  };
  for (const Case& c :
       {Case{1.95f, 0.15, 2.0f}, Case{0.7f, -0.15, 0.6f}, Case{1.0f, 0.15, 1.15f}}) {
    ws->view_state().set_zoom(c.from);
    zoom.board.zoom_by(static_cast<float>(c.step));
    EXPECT_FLOAT_EQ(ws->prefs().zoom, c.to);
    EXPECT_FLOAT_EQ(load_prefs(data_dir()).zoom, c.to);
  }
}

TEST_F(HistoryTest, ZoomOnACanvasBoardGoesToTheCanvas) {
  ZoomCommand zoom(*ws);
  Board canvas = *lib().board(b);
  canvas.layout = BoardLayout::Canvas;
  ASSERT_TRUE(store::save_board(lib(), canvas));
  lib().boards.insert_or_assign(b, Cow<Board>(canvas));
  ws->view_state().set_view(board::MainView::board_view(b));
  // The factors the canvas view was zoomed by, about the centre of the measured canvas.
  ws->open_library().change_prefs_later([&](Prefs& prefs) {
    prefs.canvasViews[b] = board::View{0, 0, 1};
  });
  zoom.board.measure_canvas({0, 0, 800, 600});
  std::vector<double> factors;
  auto zoom_by = [&](float step) {
    const float before = ws->prefs().canvasViews.at(b).zoom;
    zoom.board.zoom_by(step);
    factors.push_back(ws->prefs().canvasViews.at(b).zoom / before);
  };
  const float zoom_before = ws->prefs().zoom;
  zoom_by(0.15f);
  zoom_by(-0.15f);
  ASSERT_EQ(factors.size(), 2u);
  EXPECT_FLOAT_EQ(factors[0], 1.225);
  EXPECT_FLOAT_EQ(factors[1], 0.775);
  EXPECT_EQ(ws->prefs().zoom, zoom_before);
}

}  // namespace
