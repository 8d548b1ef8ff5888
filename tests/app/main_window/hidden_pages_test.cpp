// The boards home and the trash are kept up to date only while they are shown: a change made
// while another view is shown must be there when the page comes back.

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "home/boards_home.hpp"
#include "support/window_fixture.hpp"
#include "trash/trash_list.hpp"
#include "trash/trash_page.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;

namespace {

class HiddenPagesTest : public WindowTest {
 protected:
  BoardsHome* home() const {
    return static_cast<BoardsHome*>(root->page(board::MainView::Kind::Boards));
  }
  TrashPage* trash() const {
    return static_cast<TrashPage*>(root->page(board::MainView::Kind::Trash));
  }

  std::vector<std::string> card_titles() const {
    std::vector<std::string> titles;
    for (const auto& section : home()->sections())
      for (const auto& card : section.cards) titles.push_back(card.board.title);
    return titles;
  }
};

TEST_F(HiddenPagesTest, APageShownAgainShowsWhatChangedWhileItWasHidden) {
  Workspace& w = build();
  const Id b = board("Moods");
  const Id n = note(b, "a");
  w.library_changed();
  settle();
  ASSERT_EQ(card_titles(), std::vector<std::string>{"Moods"});

  show(board::MainView::trash());
  EXPECT_TRUE(shown("trash-heading"));
  EXPECT_FALSE(trash()->empty_button()->isVisibleTo(window.get())) << "nothing to empty";

  // The trash gets its first entry while the boards home is shown.
  show(board::MainView::boards());
  put_in_trash(n, 10);
  w.library_changed();
  settle();
  show(board::MainView::trash());
  ASSERT_EQ(trash()->list()->entries().size(), 1u);
  EXPECT_TRUE(trash()->empty_button()->isVisibleTo(window.get()));

  // A board comes while the trash is shown; the home has it when it is shown again.
  board("Later");
  w.library_changed();
  settle();
  show(board::MainView::boards());
  std::vector<std::string> titles = card_titles();
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"Later", "Moods"}));

  // A search typed while a board is shown narrows the home it comes back to.
  show(board::MainView::board_view(b));
  w.search_input()->setText("lat");
  settle();
  show(board::MainView::boards());
  EXPECT_EQ(card_titles(), std::vector<std::string>{"Later"});
}

}  // namespace
