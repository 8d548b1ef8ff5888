/*
 * Sends mouse and wheel events to a real board body in a window and checks what reaches the fake
 * host: selection, opened items, recorded steps and stored canvas rects. Tests look up elements by
 * id, get their rects in window coordinates and aim events at those points. A test that changes
 * the host's view, board or zoom calls settle() before it reads element rects, because the rects
 * come from the last sync and paint. The last two tests push broken numbers, files and zooms
 * through the same path and check that the layout stays usable.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <limits>

#include "board/board_body.hpp"
#include "board/board_controller.hpp"
#include "board/canvas_ops.hpp"
#include "board/canvas_widget.hpp"
#include "board/empty_state.hpp"
#include "board/rows_view.hpp"
#include "support/fake_board_host.hpp"
#include "tessarine/library/store/asset_files.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::testing_support;

namespace {

// A window of 1280 x 840 whose body sits below a 60 high header, as in the main window.
class BodyTest : public ::testing::Test {
 protected:
  FakeHost host;
  QWidget window;
  BoardBody* body = nullptr;

  void SetUp() override {
    window.resize(1280, 840);
    body = new BoardBody(host.ctl, &window);
    body->setGeometry(0, 60, 1280, 780);
    // The host gets its pointer to the body before the first show and settle, so both already work
    // on the same body.
    host.body = body;
    window.show();
    settle();
  }
  // Repeats the round because each one syncs before it paints: bounds recorded by one grab can
  // only be used by the sync of the next round.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      body->sync();
      window.grab();  // paints every view once, recording bounds and hits
    }
  }
  // A missing element is recorded as a failure with its id, and the empty rect lets the test run
  // on instead of reading an empty optional.
  QRectF rect_of(const std::string& id) {
    auto r = body->element_rect(id);
    EXPECT_TRUE(r) << id;
    return r.value_or(QRectF());
  }
  // The widget that takes pointer events at a window point, and the point in it.
  QWidget* target(QPointF at) {
    QWidget* w = window.childAt(at.toPoint());
    // childAt() gives null where no child covers the point, so the event then goes to the window
    // itself.
    return w ? w : &window;
  }
  // `at` is always in window coordinates and is mapped into the receiver, which must be the window
  // or a descendant of it. `held` is the button state after the event, so a press includes its own
  // button and a release no longer does. Passing `to` skips the lookup by position.
  void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
            Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget* to = nullptr) {
    QWidget* w = to ? to : target(at);
    const QPointF local = w->mapFrom(&window, at);
    QMouseEvent e(type, local, w->mapToGlobal(local), button, held, mods);
    QApplication::sendEvent(w, &e);
  }
  void click(QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The target is looked up once, so the release reaches the widget that got the press even if
    // the press changed what lies under the point.
    QWidget* w = target(at);
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, mods, w);
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, mods, w);
    settle();
  }
  // Follows Qt's own order, in which the second press arrives as a double click event: press,
  // release, double click, release. Nothing settles in between, so all four meet the same layout.
  void double_click(QPointF at) {
    QWidget* w = target(at);
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, {}, w);
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, {}, w);
    send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, {}, w);
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, {}, w);
    settle();
  }
  // Press at `from`, move in steps to `to` with the button held, release there.
  void drag(QPointF from, QPointF to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Every event of the drag goes to the widget that was pressed, as Qt's implicit mouse grab
    // would do, even when the path leaves that widget.
    QWidget* w = target(from);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods, w);
    for (int i = 1; i <= 10; ++i) {
      // Moves carry no button of their own, only the held one. Ten steps give the code
      // intermediate positions to start a drag from, and the last, i = 10, lands exactly on `to`
      // before the release.
      send(QEvent::MouseMove, from + (to - from) * (i / 10.0), Qt::NoButton, Qt::LeftButton, mods,
           w);
      QApplication::processEvents();
    }
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods, w);
    settle();
  }
};

// The rows and the canvas use different id prefixes, so finding an id also tells which view drew
// the card.
std::string card(const Id& id) { return "card-" + id.str(); }
std::string canvas_card(const Id& id) { return "canvas-card-" + id.str(); }

TEST_F(BodyTest, RowsSelectByClicks) {
  const Id b = host.add_board();
  std::vector<Id> ids;
  for (int i = 0; i < 12; ++i) ids.push_back(host.add_card(b, ItemKind::Image, i, 1500, 1000));
  host.show(board::MainView::board_view(b));
  settle();
  ASSERT_EQ(body->content(), BoardBody::Content::Rows);
  const QRectF first = rect_of(card(ids[0]));
  EXPECT_EQ(first.left(), 32);  // the list's left padding
  EXPECT_EQ(first.top(), 60);   // no top padding

  click(rect_of(card(ids[0])).center());
  EXPECT_EQ(host.sel, std::vector<Id>{ids[0]});
  click(rect_of(card(ids[2])).center(), Qt::ControlModifier);
  EXPECT_EQ(host.sel, (std::vector<Id>{ids[0], ids[2]}));
  // The Ctrl click made ids[2] the anchor, so Shift selects the range 2 to 5 from there and drops
  // ids[0], which lay outside it.
  click(rect_of(card(ids[5])).center(), Qt::ShiftModifier);
  EXPECT_EQ(host.sel, (std::vector<Id>{ids[2], ids[3], ids[4], ids[5]}));
  EXPECT_EQ(host.anchor, ids[2]);
  double_click(rect_of(card(ids[1])).center());
  EXPECT_EQ(host.opened, std::vector<Id>{ids[1]});
  EXPECT_EQ(host.sel, std::vector<Id>{ids[1]});

  // A click between the cards clears the selection; a band over two cards selects them.
  click(QPointF(10, 70));
  EXPECT_TRUE(host.sel.empty());
  // The band starts at x = 10, inside the 32 wide left padding, so the press hits no card. Ending
  // at the centre of the second card, it also crosses the first.
  drag(QPointF(10, 70), rect_of(card(ids[1])).center());
  EXPECT_EQ(host.sel, (std::vector<Id>{ids[0], ids[1]}));
}

TEST_F(BodyTest, RowsReorderByDraggingACardOntoAnother) {
  const Id b = host.add_board();
  const Id A = host.add_card(b, ItemKind::Note, 1, 0, 0, std::nullopt, "A");
  host.add_card(b, ItemKind::Note, 2, 0, 0, std::nullopt, "B");
  const Id C = host.add_card(b, ItemKind::Note, 3, 0, 0, std::nullopt, "C");
  host.show(board::MainView::board_view(b));
  settle();
  drag(rect_of(card(C)).center(), rect_of(card(A)).center());
  ASSERT_EQ(host.steps().size(), 1u);
  EXPECT_EQ(host.steps()[0].label, "Reorder");
  // C started at 3 and lands before A, whose order is 1, so it takes 0.
  EXPECT_EQ(host.lib.item(C)->order, 0);
  EXPECT_TRUE(host.sel.empty());  // a press that turns into a drag is no click
  // In All Items the cards take no drop.
  host.show(board::MainView::all_items());
  settle();
  drag(rect_of(card(A)).center(), rect_of(card(C)).center());
  // The count is still the one step from the board view: the same gesture added nothing here.
  EXPECT_EQ(host.steps().size(), 1u);
}

// Member initializers run in declaration order and before SetUp(), so the board exists when the
// cards are added to it, and all of them exist before the body is built.
class CanvasBodyTest : public BodyTest {
 protected:
  Id b = host.add_board("Canvas", BoardLayout::Canvas);
  Id A = host.add_card(b, ItemKind::Image, 0, 300, 200, CanvasRect{100, 100, 300, 200, 1});
  Id N = host.add_card(b, ItemKind::Note, 1, 0, 0, CanvasRect{500, 100, 200, 200, 2}, "Plans");

  void SetUp() override {
    // The base must run first, since it creates the body that the settle below uses.
    BodyTest::SetUp();
    // With no pan and zoom 1, a canvas point (x, y) appears at window point (x, y + 60), which
    // keeps the numbers in the tests easy to follow.
    host.views[b] = board::View{0, 0, 1};
    host.show(board::MainView::board_view(b));
    settle();
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs against the
    // wrong view.
    ASSERT_EQ(body->content(), BoardBody::Content::Canvas);
  }
};

TEST_F(CanvasBodyTest, CardsAreDrawnThroughTheView) {
  EXPECT_EQ(rect_of(canvas_card(A)), QRectF(100, 160, 300, 200));
  host.views[b] = board::View{50, -10, 0.5f};
  settle();
  // The view's origin is subtracted, then the zoom applied, then the header added: x = (100 - 50)
  // * 0.5 = 25, y = (100 + 10) * 0.5 + 60 = 115, and 300 x 200 shrinks to 150 x 100.
  EXPECT_EQ(rect_of(canvas_card(A)), QRectF(25, 115, 150, 100));
  EXPECT_FALSE(body->element_rect("canvas-resize"));  // nothing selected
}

TEST_F(CanvasBodyTest, DraggingAndResizingWithThePointer) {
  drag(rect_of(canvas_card(A)).center(), rect_of(canvas_card(A)).center() + QPointF(100, 40));
  ASSERT_EQ(host.steps().size(), 1u);
  EXPECT_EQ(host.steps()[0].label, "Move");
  EXPECT_EQ(host.lib.item(A)->canvas->x, 200);
  EXPECT_EQ(host.lib.item(A)->canvas->y, 140);
  // One above the highest z on the board, the note's 2: moving a card also raises it.
  EXPECT_EQ(host.lib.item(A)->canvas->z, 3);
  EXPECT_EQ(host.sel, std::vector<Id>{A});

  // The handle exists because the drag left A as the only selected card.
  const QRectF handle = rect_of("canvas-resize");
  EXPECT_EQ(handle.bottomRight(), rect_of(canvas_card(A)).bottomRight());
  drag(handle.center(), handle.center() + QPointF(-1000, 0));
  ASSERT_EQ(host.steps().size(), 2u);
  EXPECT_EQ(host.steps()[1].label, "Resize");
  // Width 300 - 1000 would be negative, so it stops at 48. The height follows the card's 3:2
  // shape: 48 * 200 / 300 = 32.
  EXPECT_EQ(host.lib.item(A)->canvas->w, 48);
  EXPECT_EQ(host.lib.item(A)->canvas->h, 32);
}

TEST_F(CanvasBodyTest, BandSelectsAndWheelPans) {
  // In canvas coordinates the band runs from (20, 20) to (600, 140). It starts on empty canvas and
  // only partly covers A and N, so touching a card is enough to select it.
  drag(QPointF(20, 80), QPointF(600, 200));
  EXPECT_EQ(host.sel, (std::vector<Id>{A, N}));
  EXPECT_FALSE(body->element_rect("canvas-resize"));  // two selected: no handle

  QWidget* canvas = body->canvas();
  // The pixel delta is left empty, so the angle delta counts: 360 is three notches of 120. Its
  // negative sign means scrolling down, which raises the view's y.
  QWheelEvent wheel(QPointF(10, 10), canvas->mapToGlobal(QPointF(10, 10)), QPoint(),
                    QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas, &wheel);
  EXPECT_EQ(host.views[b].y, 60);  // three notches of 20 points
  EXPECT_TRUE(host.prefs_dirty);
}

TEST_F(CanvasBodyTest, CardsFarOutsideAreNotDrawn) {
  // The canvas is 1280 wide: a card ending 40 left of it is drawn, 41 left is not.
  const Id near = host.add_card(b, ItemKind::Image, 2, 100, 100, CanvasRect{-140, 0, 100, 100, 3});
  const Id far = host.add_card(b, ItemKind::Image, 3, 100, 100, CanvasRect{-141, 0, 100, 100, 4});
  settle();
  EXPECT_TRUE(body->element_rect(canvas_card(near)));
  EXPECT_FALSE(body->element_rect(canvas_card(far)));
}

TEST_F(BodyTest, EmptyStates) {
  struct Case {
    const char* name;
    bool board, search;
    EmptyState::Kind kind;
    std::vector<const char*> buttons;
  };
  // The order matters, because the host is shared by all cases and a board once added stays. The
  // filtered case also has no board, so it shows that an active search takes precedence over the
  // missing board.
  const Case cases[] = {
      {"no board", false, false, EmptyState::Kind::NoBoard, {"empty-new-board", "empty-import"}},
      {"filtered", false, true, EmptyState::Kind::Filtered, {}},
      {"a board without items",
       true,
       false,
       EmptyState::Kind::EmptyBoard,
       {"empty-images", "empty-link", "empty-note"}},
  };
  const char* all[] = {"empty-new-board", "empty-import", "empty-images", "empty-link",
                       "empty-note"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.board && host.lib.boards.empty()) host.add_board();
    host.search = c.search ? "x" : "";
    host.show(board::MainView::all_items());
    settle();
    ASSERT_EQ(body->content(), BoardBody::Content::Empty);
    EXPECT_EQ(body->empty_state()->kind(), c.kind);
    // Goes through every known button, not just the wanted ones, so a button left over from the
    // previous case is caught too.
    for (const char* id : all) {
      const bool want = std::find_if(c.buttons.begin(), c.buttons.end(), [&](const char* b) {
                          return std::string_view(b) == id;
                        }) != c.buttons.end();
      EXPECT_EQ(body->element_rect(id).has_value(), want) << id;
    }
  }
  // The loop ends on the empty board, so its buttons are still there to be found by object name.
  body->findChild<QPushButton*>("empty-note")->click();
  EXPECT_EQ(host.actions, std::vector<EmptyStateAction>{EmptyStateAction::NewNote});
}

TEST_F(BodyTest, BadInputStillDraws) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  const Id b = host.add_board("Odd", BoardLayout::Canvas);
  const std::string long_title(10000, 'w');
  // All four numbers are NaN, so the card has no place on the canvas and is expected not to be
  // drawn.
  const Id bad = host.add_card(b, ItemKind::Image, 0, 0, 0, CanvasRect{nan, nan, nan, nan, 1});
  host.add_card(b, ItemKind::Image, 1, 0, 0, CanvasRect{inf, -inf, inf, 10, 2});
  // Spans -1e30 to 2e30 on both axes, so it covers the visible part of the canvas, and its title
  // has 10000 characters.
  const Id huge = host.add_card(b, ItemKind::Note, 2, 0, 0,
                                CanvasRect{-1e30f, -1e30f, 3e30f, 3e30f, 3}, long_title);
  host.add_card(b, ItemKind::Bookmark, 3, 0, 0, CanvasRect{0, 0, 300, 200, 4}, long_title);
  host.add_card(b, ItemKind::Document, 4, 0, 1000, CanvasRect{400, 0, 300, 200, 5}, long_title);
  host.views[b] = board::View{0, 0, 0};  // zoom 0 from a preferences file
  host.show(board::MainView::board_view(b));
  settle();
  EXPECT_TRUE(body->element_rect(canvas_card(huge)));
  EXPECT_FALSE(body->element_rect(canvas_card(bad)));

  // The same items as rows, and a drag of the card without numbers writes numbers.
  host.sel = {bad};
  // A zoom of 1 replaces the stored 0 before the pointer positions below are used.
  host.views[b] = board::View{0, 0, 1};
  host.ctl.on_canvas_item_pointer_down(bad, {0, 0}, {});
  QApplication::processEvents();
  host.ctl.move_on_canvas_drop({10, 10});
  const CanvasRect r = *host.lib.item(bad)->canvas;
  // Size is checked as well as position: a move must not leave a NaN width or height behind in the
  // library.
  EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h));
  host.ctl.set_board_layout(b, BoardLayout::Grid);
  settle();
  EXPECT_EQ(body->content(), BoardBody::Content::Rows);
  EXPECT_TRUE(body->element_rect(card(huge)));
}

// Pictures whose size is unknown, that are empty or a single pixel, or not pictures at all, and
// grid zooms a preferences file may hold: every card is laid out at a size the rows can show.
TEST_F(BodyTest, OddPicturesAndStoredGridZoomsStillLayOut) {
  const Id b = host.add_board("Odd");
  const auto dir = store::assets_dir(host.lib.root, b);
  struct Picture {
    const char* name;
    uint32_t w, h;
    QByteArray bytes;  // the file as written; none written when empty
  };
  QByteArray one_pixel;
  {
    // A real 1 x 1 PNG is encoded in memory, so the test needs no image file of its own.
    QBuffer buffer(&one_pixel);
    buffer.open(QIODevice::WriteOnly);
    QImage(1, 1, QImage::Format_RGB32).save(&buffer, "PNG");
  }
  const Picture pictures[] = {
      {"size not known yet", 0, 0, one_pixel},
      {"an empty file", 640, 480, QByteArray()},
      {"one pixel stretched over a wide card", 4000, 1, one_pixel},
      {"not a picture", 300, 200, QByteArray("not a picture")},
      {"missing file", 300, 200, QByteArray()},
  };
  std::vector<Id> ids;
  for (const Picture& pic : pictures) {
    // The order is the number of cards so far, 0 to 4, so the rows follow the table and ids[i]
    // belongs to pictures[i].
    const Id id = host.add_card(b, ItemKind::Image, double(ids.size()), 1, 1);
    // Works on a copy of the item and puts it back below, replacing the 1 x 1 size given to
    // add_card() with the size under test.
    Item it = *host.lib.item(id);
    it.asset->width = pic.w;
    it.asset->height = pic.h;
    // The name decides, not the bytes: "an empty file" still creates a file of length zero, while
    // "missing file" creates none.
    if (std::string_view(pic.name) != "missing file") {
      QFile f(QString::fromStdString((dir / it.asset->file.str()).string()));
      // QFile creates the file but not its folder, so the board's assets folder must exist by now.
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(pic.bytes);
    }
    host.lib.items.insert_or_assign(id, Cow<Item>(it));
    ids.push_back(id);
  }
  // The items were replaced directly in the library's map, so the revision is raised by hand to
  // mark the change.
  ++host.rev;
  host.show(board::MainView::board_view(b));

  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  // Ordinary zooms at both ends surround the odd ones, so the last case also shows that the layout
  // recovers after them.
  const float zooms[] = {1, 0, -3, nan, 1e-30f, 50, 1e30f, 2};
  for (float zoom : zooms) {
    SCOPED_TRACE(zoom);
    host.zoom = zoom;
    settle();
    // The first settle lays out the cards and may start picture loads. Waiting and settling again
    // means the rects are checked with the outcome of those loads, failed ones included.
    host.lru.wait_for_loads();
    settle();
    ASSERT_EQ(body->content(), BoardBody::Content::Rows);
    for (size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(pictures[i].name);
      const auto r = body->element_rect(card(ids[i]));
      ASSERT_TRUE(r);
      EXPECT_GE(r->width(), 1);
      // Rows of the zoom steps' range: 0.6 to 2.0 times 210, a full row down to half of that.
      EXPECT_GE(r->height(), 63);
      EXPECT_LE(r->height(), 420);
    }
    // Five cards, even one to a row at the full 420, come to about 2100 plus gaps, so a range near
    // 10000 would mean a zoom or picture size got through unclamped.
    EXPECT_LT(body->rows()->verticalScrollBar()->maximum(), 10000);
  }
}

}  // namespace
