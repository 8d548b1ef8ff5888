// The painted board views through Qt's accessibility, as an AT-SPI client reads them: a list
// with one item per visible card, named by the card's title, selected as the board's selection
// says, and a press that selects the card as a click does.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QScrollBar>

#include "board/board_body.hpp"
#include "board/canvas_widget.hpp"
#include "board/rows_view.hpp"
#include "i18n/labels.hpp"
#include "main_window/accessible_views.hpp"
#include "support/fake_board_host.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::testing_support;

namespace {

class AccessibleBoardTest : public ::testing::Test {
 protected:
  FakeHost host;
  QWidget window;
  BoardBody* body = nullptr;

  void SetUp() override {
    install_accessible_views();
    window.resize(1280, 840);
    body = new BoardBody(host.ctl, &window);
    body->setGeometry(0, 60, 1280, 780);
    host.body = body;
    window.show();
    settle();
  }
  void settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      body->sync();
      window.grab();
    }
  }
  // The names of the accessible list's items, in order.
  static QStringList names(QAccessibleInterface* list) {
    QStringList out;
    for (int i = 0; i < list->childCount(); ++i) out << list->child(i)->text(QAccessible::Name);
    return out;
  }
};

}  // namespace

TEST_F(AccessibleBoardTest, RowsListTheVisibleCardsByTitle) {
  const Id b = host.add_board();
  std::vector<Id> ids;
  for (int i = 0; i < 60; ++i) {
    ids.push_back(host.add_card(b, ItemKind::Image, i, 1500, 1000, std::nullopt,
                                "Picture " + std::to_string(i)));
  }
  // An untitled note shows its kind's fallback title.
  ids.push_back(host.add_card(b, ItemKind::Note, 61));
  host.show(board::MainView::board_view(b));
  settle();
  auto* rows = body->findChild<RowsView*>();
  ASSERT_TRUE(rows);
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(rows);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->role(), QAccessible::List);

  const QStringList shown = names(list);
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_LT(shown.size(), 61) << "only the cards in view";
  EXPECT_EQ(shown.front(), "Picture 0");
  EXPECT_EQ(shown[1], "Picture 1");

  QAccessibleInterface* second = list->child(1);
  EXPECT_EQ(second->role(), QAccessible::ListItem);
  EXPECT_FALSE(second->state().selected);
  EXPECT_TRUE(second->rect().isValid());
  EXPECT_EQ(list->childAt(second->rect().center().x(), second->rect().center().y()), second);
  EXPECT_EQ(list->indexOfChild(second), 1);

  // Pressing selects it, as a click does; the state follows the selection.
  auto* actions = second->actionInterface();
  ASSERT_TRUE(actions);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  actions->doAction(QAccessibleActionInterface::pressAction());
  settle();
  EXPECT_EQ(host.sel, std::vector<Id>{ids[1]});
  EXPECT_TRUE(list->child(1)->state().selected);
  EXPECT_FALSE(list->child(0)->state().selected);

  // Scrolled to the end, the list tells the cards now in view, the note among them.
  rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum());
  settle();
  const QString fallback = QString::fromUtf8(kind_fallback_title(ItemKind::Note).data(),
                                             qsizetype(kind_fallback_title(ItemKind::Note).size()));
  EXPECT_TRUE(names(list).contains(fallback)) << names(list).join(", ").toStdString();
}

TEST_F(AccessibleBoardTest, CanvasListsItsCards) {
  const Id b = host.add_board("Canvas", BoardLayout::Canvas);
  host.add_card(b, ItemKind::Image, 0, 300, 200, CanvasRect{100, 100, 300, 200, 1}, "Left");
  host.add_card(b, ItemKind::Image, 1, 300, 200, CanvasRect{500, 100, 300, 200, 2}, "Right");
  host.add_card(b, ItemKind::Image, 2, 300, 200, CanvasRect{90000, 90000, 300, 200, 3}, "Far away");
  host.views[b] = board::View{0, 0, 1};
  host.show(board::MainView::board_view(b));
  settle();
  auto* canvas = body->findChild<CanvasView*>();
  ASSERT_TRUE(canvas);
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(canvas);
  ASSERT_TRUE(list);
  QStringList shown = names(list);
  shown.sort();
  EXPECT_EQ(shown, (QStringList{"Left", "Right"}));
}
