// The main window's frame: which elements each view shows, their texts, icons, tooltips and
// colours, the view switcher's selection and place, the trash count, and titles and texts
// that would push the title bar out of shape.

#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>

#include "blocks/page_heading.hpp"
#include "board/board_body.hpp"
#include "board/rows_view.hpp"
#include "i18n/i18n.hpp"
#include "support/window_fixture.hpp"
#include "theme/apply_theme.hpp"
#include "theme/theme_palette.hpp"
#include "title_bar/title_bar_style.hpp"
#include "title_bar/trash_drop.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;

namespace {

class FrameTest : public WindowTest {
 protected:
  void TearDown() override {
    apply_theme(AppearanceChoice::Light, platform::WindowAppearance::Light);
    WindowTest::TearDown();
  }

  QImage picture() {
    settle();
    return window->grab().toImage();
  }

  // The colour at a point of `widget`, read from a picture of the whole window.
  QColor colour_at(const QImage& picture, QWidget* widget, QPoint at) {
    const QPoint p = widget->mapTo(window.get(), at) * picture.devicePixelRatio();
    return picture.pixelColor(p);
  }

  // The element's rectangle in the window.
  QRect rect_of(QWidget* w) const { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); }
};

bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
         std::abs(a.blue() - b.blue()) <= 3;
}

TEST_F(FrameTest, EachViewShowsItsElements) {
  Workspace& w = build();
  const Id b = board("Moods");
  note(b, "a");
  w.library_changed();

  struct Case {
    board::MainView view;
    bool add_buttons;
    QWidget* (WorkspaceView::*page)() const;
  };
  const char* always[] = {"workspace", "new-board",  "trash-drop", "trash",
                          "seg-items", "seg-boards", "content",    "search"};
  for (board::MainView view : {board::MainView::boards(), board::MainView::all_items(),
                               board::MainView::board_view(b), board::MainView::trash()}) {
    show(view);
    SCOPED_TRACE(int(view.kind));
    for (const char* id : always) EXPECT_TRUE(shown(id)) << id;
    for (const char* id : {"add-note", "add-link", "add-images"})
      EXPECT_EQ(shown(id), view.shows_items()) << id;
    // The content shows the page of the view and nothing else.
    EXPECT_TRUE(root->page(view.kind)->isVisibleTo(window.get()));
    EXPECT_EQ(root->board_body()->isVisibleTo(window.get()), view.shows_items());
  }
}

TEST_F(FrameTest, ButtonsCarryTheirTextsIconsAndLinuxShortcuts) {
  build();
  show(board::MainView::all_items());
  struct Case {
    const char* id;
    const char* icon;
    const char* label;
    const char* tooltip;
  };
  const Case cases[] = {
      {"new-board", "plus", "New Board", "New Board (Ctrl+Shift+N)"},
      {"add-note", "notebook-pen", "", "New Note (Ctrl+N)"},
      {"add-link", "link", "", "Add Link (Ctrl+L)"},
      {"add-images", "image-plus", "", "Add Images (Ctrl+O)"},
      {"trash", "trash", "", "Trash (Ctrl+Shift+T)"},
  };
  for (const Case& c : cases) {
    auto* button = element<ToolbarButton>(c.id);
    ASSERT_TRUE(button) << c.id;
    EXPECT_EQ(button->icon_name(), c.icon) << c.id;
    EXPECT_EQ(button->text(), QString::fromUtf8(c.label)) << c.id;
    QWidget expected;
    set_text_tooltip(&expected, QString::fromUtf8(c.tooltip));
    EXPECT_EQ(button->toolTip(), expected.toolTip()) << c.id;
  }
  EXPECT_EQ(element<Segment>("seg-items")->text(), "All Items");
  EXPECT_EQ(element<Segment>("seg-boards")->text(), "Boards");
  EXPECT_EQ(element<QLineEdit>("search")->placeholderText(), "Search");
  EXPECT_TRUE(element<QLineEdit>("search")->isClearButtonEnabled());
}

TEST_F(FrameTest, SwitcherAndTrashButtonShowTheView) {
  build();
  const Id b = board("Moods");
  struct Case {
    board::MainView view;
    bool items, boards, trash;
  };
  const Case cases[] = {
      {board::MainView::boards(), false, true, false},
      {board::MainView::board_view(b), false, true, false},
      {board::MainView::all_items(), true, false, false},
      {board::MainView::trash(), false, false, true},
  };
  for (const Case& c : cases) {
    show(c.view);
    EXPECT_EQ(element<Segment>("seg-items")->selected(), c.items) << int(c.view.kind);
    EXPECT_EQ(element<Segment>("seg-boards")->selected(), c.boards) << int(c.view.kind);
    EXPECT_EQ(element<ToolbarButton>("trash")->selected(), c.trash) << int(c.view.kind);
  }
}

TEST_F(FrameTest, TrashButtonCountsBoardsAndItemsInTheTrash) {
  Workspace& w = build();
  EXPECT_EQ(element<ToolbarButton>("trash")->text(), "") << "no number for an empty trash";
  const Id kept = board("Kept");
  const Id gone = board("Gone");
  const Id a = note(kept, "a");
  note(kept, "b");
  const Id with_board = note(gone, "c");
  put_in_trash(a, 10);
  put_board_in_trash(gone, 20);
  Item trashed = *lib().item(with_board);
  trashed.deletedAt = 20;
  trashed.trashedWithBoard = true;
  lib().items.insert_or_assign(with_board, Cow<Item>(trashed));
  w.library_changed();
  settle();
  // The board and the loose item; the item that went with its board is the board's.
  EXPECT_EQ(TitleBar::trash_count(w), 2u);
  EXPECT_EQ(element<ToolbarButton>("trash")->text(), "2");
}

TEST_F(FrameTest, SwitcherIsCentredUnlessThatWouldCoverTheGroups) {
  struct Case {
    int bar, switcher, left, right, x;
  };
  const Case cases[] = {
      {1280, 170, 130, 800, 555},  // room enough: centred on the bar
      {760, 170, 130, 330, 160},   // the centre would reach into the right group
      {760, 170, 400, 700, 400},   // the centre would reach into the left group
      {760, 170, 300, 400, 300},   // a slot narrower than the switcher keeps its left edge
  };
  for (const Case& c : cases)
    EXPECT_EQ(TitleBar::switcher_x(c.bar, c.switcher, c.left, c.right), c.x)
        << c.bar << " " << c.left;
}

TEST_F(FrameTest, TitleBarFitsAtTheSmallestWindowWithLongTexts) {
  Workspace& w = build({760, 480});
  show(board::MainView::all_items());
  const std::string long_title(500, 'W');
  const std::string inputs[] = {
      long_title,
      "\xF0\x9F\x8E\xA8\xF0\x9F\x8C\x88\xF0\x9F\x8C\xB8",                   // emoji only
      "\xD7\x9C\xD7\x95\xD7\x97 \xD7\x94\xD7\xA9\xD7\xA8\xD7\x90\xD7\x94",  // right to left
      "",
  };
  for (const std::string& text : inputs) {
    w.enrichment().set_busy_status(text.empty() ? std::nullopt : std::optional<std::string>(text));
    element<QLineEdit>("search")->setText(QString::fromStdString(text));
    settle();
    const QRect bar_rect = rect_of(bar());
    std::vector<std::pair<std::string, QRect>> placed;
    for (const char* id : {"new-board", "view-switcher", "busy-status", "search-box", "add-note",
                           "add-link", "add-images", "trash-drop"}) {
      QWidget* e = element(id);
      if (!e->isVisibleTo(window.get())) continue;
      const QRect r = rect_of(e);
      EXPECT_TRUE(bar_rect.contains(r))
          << id << " leaves the bar for a text of " << text.size() << " bytes";
      for (const auto& [other_id, other] : placed)
        EXPECT_FALSE(r.intersects(other)) << id << " overlaps " << other_id;
      placed.emplace_back(id, r);
    }
    EXPECT_LE(element("busy-status")->width(), title_bar_style::kBusyMaxWidth);
  }
  element<QLineEdit>("search")->clear();
}

TEST_F(FrameTest, ColoursFollowThePaletteInLightAndDark) {
  build();
  show(board::MainView::all_items());
  for (AppearanceChoice choice : {AppearanceChoice::Light, AppearanceChoice::Dark}) {
    apply_theme(choice, platform::WindowAppearance::Light);
    ws->notify();
    const Palette pal = tessarine::app::palette();
    const QImage shot = picture();
    SCOPED_TRACE(int(choice));
    // The title bar's own background, left of the view switcher's room.
    QWidget* nb = element("new-board");
    EXPECT_TRUE(near(colour_at(shot, bar(), QPoint(nb->geometry().right() + 4, 4)),
                     pal.q(PaletteRole::SidePanel)));
    // The selected segment is the accent; the control around it the raised surface.
    Segment* items = element<Segment>("seg-items");
    EXPECT_TRUE(
        near(colour_at(shot, items, QPoint(3, items->height() / 2)), pal.q(PaletteRole::Accent)));
    ViewSwitcher* switcher = element<ViewSwitcher>("view-switcher");
    EXPECT_TRUE(
        near(colour_at(shot, switcher, QPoint(switcher->width() - 3, switcher->height() / 2)),
             pal.q(PaletteRole::RaisedSurface)));
    // The content's background is the window's.
    QWidget* content = element("content");
    EXPECT_TRUE(near(colour_at(shot, content, QPoint(2, content->height() - 2)),
                     pal.q(PaletteRole::WindowBackground)));
  }
}

TEST_F(FrameTest, TrashDropTintsWhileCardsAreOverItAndTrashesThem) {
  build();
  const Id b = board("Moods");
  const Id a = note(b, "a");
  const Id c = note(b, "c");
  auto* drop = element<TrashDrop>("trash-drop");
  board::ItemDrag drag{{a, c}, std::make_shared<const std::string>("2 items")};
  EXPECT_TRUE(drop->item_drag_over(drag, {}));
  EXPECT_TRUE(drop->tinted());
  drop->item_drag_left();
  EXPECT_FALSE(drop->tinted());
  drop->item_dropped(drag, {});
  EXPECT_FALSE(drop->tinted());
  EXPECT_TRUE(lib().item(a)->in_trash());
  EXPECT_TRUE(lib().item(c)->in_trash());
  settle();
  EXPECT_EQ(element<ToolbarButton>("trash")->text(), "2");
}

TEST_F(FrameTest, OpenItemIsLaidOverTheContent) {
  Workspace& w = build();
  const Id b = board("Moods");
  const Id a = note(b, "a");
  show(board::MainView::board_view(b));
  auto* detail = new FakeDetail({a, "a", "", "", ""});
  w.set_detail(detail);
  w.notify();
  settle();
  EXPECT_TRUE(detail->isVisibleTo(window.get()));
  EXPECT_EQ(rect_of(detail), rect_of(root->content()));
  window->resize(900, 600);
  settle();
  EXPECT_EQ(rect_of(detail), rect_of(root->content()));
  // The board body beneath is still kept up to date.
  EXPECT_TRUE(w.shown_list());
}

}  // namespace

namespace {

// A canvas board shown at start-up stores the view that fits its cards into the laid-out
// content, not into the size its widgets have before the window's layout placed them.
TEST_F(FrameTest, CanvasShownAtStartIsFittedToTheLaidOutContent) {
  {
    Result<Library> disk = Library::open(WorkspaceTest::root());
    ASSERT_TRUE(disk);
    const Id b = *edits::create_board(*disk, "Wall");
    Board wall = *disk->board(b);
    wall.layout = BoardLayout::Canvas;
    ASSERT_TRUE(store::save_board(*disk, wall));
    for (int i = 0; i < 4; ++i) {
      Item item = Item::create(b, ItemKind::Note);
      item.text = "card";
      item.canvas = CanvasRect{float(i) * 350, 0, 300, 200, i};
      ASSERT_TRUE(edits::add_item(*disk, std::move(item), std::nullopt));
    }
  }
  Result<Library> disk = Library::open(WorkspaceTest::root());
  const Id wall = disk->boards.begin()->first;
  Prefs prefs;
  prefs.lastBoard = wall;
  Workspace& w = open(prefs);
  ASSERT_EQ(w.view_state().view(), board::MainView::board_view(wall));
  root = new WorkspaceView(&w, std::chrono::steady_clock::now());
  window->setCentralWidget(root);
  window->resize(1280, 840);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  settle();
  ASSERT_TRUE(w.prefs().canvasViews.count(wall));
  // 1,400 units of cards across about 1,200 px of content: a zoom near 0.85, where the size of a
  // widget not laid out yet (100 px) gives one below 0.1.
  EXPECT_GT(w.prefs().canvasViews.at(wall).zoom, 0.6f);
}

}  // namespace

// What a viewport is asked to paint.
class PaintedRegions : public QObject {
 public:
  explicit PaintedRegions(QWidget* w) { w->installEventFilter(this); }
  QRegion painted;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

TEST_F(FrameTest, ASelectionChangePaintsOnlyTheCardsWhoseMarksChanged) {
  Workspace& w = build();
  const Id b = board("Board");
  std::vector<Id> notes;
  for (int i = 0; i < 8; ++i) notes.push_back(note(b, "note " + std::to_string(i)));
  w.library_changed();
  show(board::MainView::all_items());
  RowsView* rows = root->board_body()->rows();
  ASSERT_TRUE(rows && rows->isVisible());
  QWidget* viewport = rows->viewport();
  auto card = [&](const Id& id) {
    auto r = rows->hit_map().rect_of("card-" + id.str());
    EXPECT_TRUE(r) << id.str();
    return r ? r->toAlignedRect() : QRect();
  };
  auto near_card = [&](const Id& id) { return card(id).adjusted(-16, -16, 16, 16); };
  PaintedRegions regions(viewport);

  w.selection().select(notes[0]);
  settle();
  QTest::qWait(20);
  EXPECT_FALSE(regions.painted.isEmpty());
  EXPECT_TRUE((regions.painted - near_card(notes[0])).isEmpty()) << "only the newly selected card";

  regions.painted = {};
  w.selection().select(notes[3]);
  settle();
  QTest::qWait(20);
  const QRegion both = QRegion(near_card(notes[0])) + near_card(notes[3]);
  EXPECT_TRUE((regions.painted - both).isEmpty()) << "the card left and the card chosen";
  EXPECT_TRUE(regions.painted.intersects(card(notes[0])));
  EXPECT_TRUE(regions.painted.intersects(card(notes[3])));

  // Any other change in the same turn paints the whole list, as before.
  regions.painted = {};
  w.selection().select(notes[5]);
  w.notify();
  settle();
  QTest::qWait(20);
  EXPECT_TRUE((QRegion(viewport->rect()) - regions.painted).isEmpty());
}
