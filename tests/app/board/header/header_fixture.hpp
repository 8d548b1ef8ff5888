/*
 * Drives the board header inside a real main window and fills its library with tagged and coloured
 * items. The lookups read the window's current widgets at each call, and click() settles before it
 * returns, so a test can check the outcome on the next line. The data helpers store their changes
 * without telling the workspace, so tests follow them with ws->library_changed() before looking at
 * the header.
 */
#pragma once
// The main window with its board header, and ways to reach the header's parts and to click them.

#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "blocks/page_heading.hpp"
#include "board/board_body.hpp"
#include "board/header/board_header.hpp"
#include "board/header/board_title.hpp"
#include "board/header/colour_filter.hpp"
#include "board/header/filter_chip.hpp"
#include "board/header/filter_row.hpp"
#include "board/header/header_button.hpp"
#include "board/header/header_texts.hpp"
#include "board/header/layout_switch.hpp"
#include "board/header/tag_chips.hpp"
#include "dialogs/input_dialog.hpp"
#include "i18n/i18n.hpp"
#include "support/window_fixture.hpp"
#include "tessarine/library/edits/edits.hpp"

namespace tessarine::test {

class HeaderTest : public WindowTest {
 protected:
  app::BoardHeader* header() const { return root->board_header(); }

  void click(QWidget* w) {
    // A null widget fails the test and leaves this helper only; the calling test runs on.
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    settle();
  }

  // The number of items the body lists now.
  size_t listed() const { return ws->shown_list() ? ws->shown_list()->ids.size() : 0; }

  std::string count_text() const { return header()->title()->count().toStdString(); }

  // The tooltip as the views set it (plain text, never markup).
  static QString tip(const char* text) {
    // A throwaway widget gives back the text exactly as set_text_tooltip stores it, so
    // expectations need not know how it is escaped.
    QWidget w;
    app::set_text_tooltip(&w, QString::fromUtf8(text));
    return w.toolTip();
  }

  // The asset is only a record and no picture is written here, so the given colours alone decide
  // its families.
  Id picture(const Id& board, std::vector<std::string> colors, std::vector<Id> tags = {}) {
    Item item = Item::create(board, ItemKind::Image);
    item.asset = Asset{};
    item.asset->file = "pic.png";
    item.asset->mime = "image/png";
    item.asset->width = 40;
    item.asset->height = 30;
    item.asset->colors = std::move(colors);
    item.tagIds = std::move(tags);
    Result<Id> id = edits::add_item(lib(), std::move(item), std::nullopt);
    EXPECT_TRUE(id);
    return *id;
  }

  Id tag(const Id& board, const std::string& title, double order, std::string color = "E8C547") {
    Board copy = *lib().board(board);
    Tag t;
    t.id = Id::random();
    t.title = title;
    t.color = std::move(color);
    t.order = order;
    copy.tags.push_back(t);
    EXPECT_TRUE(store::save_board(lib(), copy));
    lib().boards.insert_or_assign(board, Cow<Board>(copy));
    return t.id;
  }

  // Replaces the item's whole tag list and passes duplicates on as they are.
  void give_tags(const Id& item, std::vector<Id> tags) {
    Item copy = *lib().item(item);
    copy.tagIds = std::move(tags);
    ASSERT_TRUE(store::save_item(lib(), copy));
    lib().items.insert_or_assign(item, Cow<Item>(copy));
  }

  app::InputDialog* open_dialog() const { return window->findChild<app::InputDialog*>(); }
};

}  // namespace tessarine::test
