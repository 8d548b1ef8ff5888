// The header's title row: which controls each view shows, their texts and tooltips, the count
// of the body's list, and what each control does; titles that would push the row out of shape.

#include <fstream>
#include <sstream>

#include "header_fixture.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;

namespace {

// Tests the title row in a real window: the fixture builds it, a test makes boards and shows a
// view, then reads the widgets, or clicks them and reads the library, the preferences and the undo
// history. Where a test sets the view, search or language directly, notify() and settle() follow
// before the header is read, as that is what carries the change to it. This helper returns a whole
// file as text, which lets the sort test look into the saved preferences. The tests in a window
// 760 wide compare positions in the header's own coordinates.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(HeaderTest, EachViewShowsItsControls) {
  build();
  const Id grid = board("Grid");
  const Id canvas = canvas_board("Canvas");
  note(grid, "a");
  note(canvas, "b");
  ws->library_changed();
  struct Case {
    const char* name;
    board::MainView view;
    // `canvas` stands for the two canvas buttons together. `grid_current` is only read when the
    // layout switch is shown, so its value in the other rows has no meaning.
    bool back, layout_switch, canvas, grid_current;
  };
  const Case cases[] = {
      {"all items", board::MainView::all_items(), false, false, false, false},
      {"rows board", board::MainView::board_view(grid), true, true, false, true},
      {"canvas board", board::MainView::board_view(canvas), true, true, true, false},
      {"missing board", board::MainView::board_view(Id::random()), true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A missing board cannot be shown through set_view's checks; the header still copes.
    ws->view_state().set_view(c.view);
    ws->notify();
    settle();
    EXPECT_TRUE(shown("board-header"));
    EXPECT_TRUE(shown("board-title"));
    EXPECT_EQ(shown("back-to-boards"), c.back);
    EXPECT_EQ(shown("layout-grid"), c.layout_switch);
    EXPECT_EQ(shown("layout-canvas"), c.layout_switch);
    EXPECT_EQ(shown("canvas-tidy"), c.canvas);
    EXPECT_EQ(shown("canvas-fit"), c.canvas);
    // Sorting belongs to every view that is not a canvas, the missing board included, so it is the
    // exact opposite of the canvas buttons.
    EXPECT_EQ(shown("sort"), !c.canvas);
    EXPECT_TRUE(shown("zoom-out"));
    EXPECT_TRUE(shown("zoom-in"));
    if (c.layout_switch) {
      // Exactly one half of the switch is marked as current, so the two checks use opposite
      // values.
      EXPECT_EQ(header()->layout_switch()->grid()->current(), c.grid_current);
      EXPECT_EQ(header()->layout_switch()->canvas()->current(), !c.grid_current);
    }
  }
  // Relies on the missing board being the last case, as its view is still the one shown after the
  // loop. A case added behind it would break this line.
  EXPECT_EQ(header()->title()->title(), "");  // the missing board
}

TEST_F(HeaderTest, ControlsCarryTheirIconsLabelsAndTooltips) {
  build();
  const Id b = canvas_board("Canvas");
  // Puts a zoom of 1.25 into the preferences before the board is shown; the label "125%" of the
  // fit button below comes from it.
  ws->open_library().change_prefs_later([&](Prefs& prefs) {
    prefs.canvasViews[b] = board::View{0, 0, 1.25f};
  });
  show(board::MainView::board_view(b));
  struct Case {
    const char* id;
    const char* icon;
    const char* label;
    const char* tooltip;
  };
  const Case cases[] = {
      {"back-to-boards", "chevron-left", "", "Boards (Ctrl+1)"},
      {"canvas-tidy", "", "Tidy Up", "Arrange everything in rows again"},
      {"canvas-fit", "maximize", "125%", "Fit the board in the window"},
      {"zoom-out", "minus", "", "Smaller (Ctrl+-)"},
      {"zoom-in", "plus", "", "Larger (Ctrl++)"},
  };
  for (const Case& c : cases) {
    auto* button = element<HeaderButton>(c.id);
    ASSERT_TRUE(button) << c.id;
    EXPECT_EQ(button->icon_name(), c.icon) << c.id;
    EXPECT_EQ(button->text().toStdString(), c.label) << c.id;
    EXPECT_EQ(button->toolTip(), tip(c.tooltip)) << c.id;
  }
  LayoutSwitch* sw = header()->layout_switch();
  EXPECT_EQ(sw->grid()->icon_name(), "layout-grid");
  EXPECT_EQ(sw->canvas()->icon_name(), "layout-dashboard");
  EXPECT_EQ(sw->grid()->toolTip(), tip("Rows"));
  EXPECT_EQ(sw->canvas()->toolTip(),
            tip("Free canvas: place and resize items by hand (Ctrl+Shift+L)"));

  // The sort button is hidden on a canvas board, so the test moves to All Items to check it.
  show(board::MainView::all_items());
  auto* sort = element<HeaderButton>("sort");
  EXPECT_EQ(sort->icon_name(), "arrow-up-down");
  EXPECT_EQ(sort->text(), "Manual");
  EXPECT_TRUE(sort->toolTip().isEmpty());
  EXPECT_EQ(header()->title()->title(), "All Items");
}

TEST_F(HeaderTest, CountIsTheBodysListUnderSearchAndFilters) {
  build();
  const Id b = board("Pets");
  const Id t = tag(b, "fav", 1);
  note(b, "cat");
  const Id dog = note(b, "dog");
  note(b, "cat two");
  // One of the three notes is tagged, so the tag's filter leaves 1 and Untagged leaves 2.
  give_tags(dog, {t});
  show(board::MainView::all_items());
  EXPECT_EQ(count_text(), "3 items");

  struct Case {
    std::string search;
    board::TagFilter filter;
    const char* expected;
  };
  // A single blank finds all three notes, even those without a blank in their text, but is still
  // worded as a search. "cat" under the tag gives 0, because the tag leaves only "dog".
  const Case cases[] = {
      {"", board::TagFilter::all(), "3 items"},
      {"dog", board::TagFilter::all(), "1 match for “dog”"},
      {"cat", board::TagFilter::all(), "2 matches for “cat”"},
      {" ", board::TagFilter::all(), "3 matches for “ ”"},
      {"zebra", board::TagFilter::all(), "0 matches for “zebra”"},
      {"", board::TagFilter::tag_filter(t), "1 item"},
      {"", board::TagFilter::untagged(), "2 items"},
      {"cat", board::TagFilter::tag_filter(t), "0 matches for “cat”"},
  };
  show(board::MainView::board_view(b));
  for (const Case& c : cases) {
    // Search and filter are both set in every case, so nothing is left over from the case before.
    ws->view_state().set_search_text(c.search);
    ws->view_state().set_tag_filter(c.filter);
    ws->notify();
    settle();
    EXPECT_EQ(count_text(), c.expected) << c.search;
    // Ties the number to the list the body really shows, so the header cannot count by rules of
    // its own.
    EXPECT_EQ(count_text(), item_count_text(listed(), c.search));
  }
}

TEST_F(HeaderTest, BackShowsTheBoardsHome) {
  build();
  const Id b = board("Moods");
  show(board::MainView::board_view(b));
  click(header()->back());
  EXPECT_EQ(ws->view_state().view().kind, board::MainView::Kind::Boards);
}

TEST_F(HeaderTest, LayoutSwitchIsOneUndoStepAndTheCurrentLayoutNone) {
  build();
  const Id b = board("Moods");
  note(b, "a");
  show(board::MainView::board_view(b));
  // The steps so far, taken after the setup. Clicking the layout already in use must leave this
  // number alone, and the real switch must add exactly one.
  const size_t steps = ws->history().undo_stack().size();

  click(header()->layout_switch()->grid());  // already rows
  EXPECT_EQ(ws->history().undo_stack().size(), steps);

  click(header()->layout_switch()->canvas());
  EXPECT_EQ(lib().board(b)->layout, BoardLayout::Canvas);
  // An ASSERT, because back() on an empty stack in the next line would be undefined.
  ASSERT_EQ(ws->history().undo_stack().size(), steps + 1);
  EXPECT_EQ(ws->history().undo_stack().back().label, "Change Layout");
  EXPECT_TRUE(shown("canvas-fit"));
  EXPECT_FALSE(shown("sort"));
  EXPECT_TRUE(header()->layout_switch()->canvas()->current());

  // Undo brings back the layout in the library, and the header has to follow with its controls:
  // the sort button returns.
  ws->undo_change();
  settle();
  EXPECT_EQ(lib().board(b)->layout, BoardLayout::Grid);
  EXPECT_TRUE(shown("sort"));
}

TEST_F(HeaderTest, SortMenuMarksTheOrderAndSavesTheChoiceAtOnce) {
  build();
  const Id b = board("Moods");
  show(board::MainView::board_view(b));
  // One item is selected beforehand so that the check after the choice can tell whether sorting
  // dropped the selection.
  ws->selection().set({note(b, "a")});
  ws->library_changed();
  settle();

  header()->open_sort_menu();
  QMenu* menu = header()->sort_menu();
  ASSERT_TRUE(menu);
  // Asks for the menu on every call instead of using `menu`, because the menu is closed and opened
  // again before the second comparison.
  auto entries = [&] {
    std::vector<std::pair<std::string, bool>> out;
    for (QAction* a : header()->sort_menu()->actions())
      out.emplace_back(a->text().toStdString(), a->isChecked());
    return out;
  };
  using E = std::vector<std::pair<std::string, bool>>;
  EXPECT_EQ(entries(), (E{{"Manual", true},
                          {"Newest first", false},
                          {"Oldest first", false},
                          {"Title", false},
                          {"Kind", false}}));
  // Index 2 is "Oldest first", counted from 0 in the list above.
  menu->actions().at(2)->trigger();
  menu->close();
  settle();
  EXPECT_EQ(ws->prefs().sort, query::SortOrder::Oldest);
  // Reads the file itself: the choice has to be on disk already, with the window still open.
  EXPECT_NE(read_text(data_dir() / "prefs.json").find("\"oldest\""), std::string::npos);
  EXPECT_EQ(header()->sort()->text(), "Oldest first");
  EXPECT_EQ(ws->selection().ids().size(), 1u);  // the choice leaves the selection alone

  // Opened a second time to see that the mark has moved to the saved order and that "Manual" has
  // lost it.
  header()->open_sort_menu();
  ASSERT_TRUE(header()->sort_menu());
  EXPECT_EQ(entries(), (E{{"Manual", false},
                          {"Newest first", false},
                          {"Oldest first", true},
                          {"Title", false},
                          {"Kind", false}}));
  header()->sort_menu()->close();
}

TEST_F(HeaderTest, ZoomButtonsStepTheRowsWithinBoundsAndTheCanvasLabel) {
  build();
  const Id rows = board("Rows");
  note(rows, "a");
  show(board::MainView::board_view(rows));
  struct Case {
    float start;
    bool in;
    float expected;
  };
  // The rows zoom stays between 0.6 and 2.0. From 1.0 a step up gives 1.15; from 1.95 it stops at
  // 2.0, from 0.7 a step down stops at 0.6, and at 0.6 nothing moves. The last case leaves 0.6 in
  // the preferences, which a check further down relies on.
  const Case cases[] = {
      {1.0f, true, 1.15f}, {1.95f, true, 2.0f}, {0.7f, false, 0.6f}, {0.6f, false, 0.6f}};
  for (const Case& c : cases) {
    ws->view_state().set_zoom(c.start);
    click(c.in ? header()->zoom_in() : header()->zoom_out());
    EXPECT_NEAR(ws->prefs().zoom, c.expected, 1e-5) << c.start;
  }

  const Id canvas = canvas_board("Canvas");
  note(canvas, "b");
  ws->open_library().change_prefs_later([&](Prefs& prefs) {
    prefs.canvasViews[canvas] = board::View{0, 0, 1.0f};
  });
  show(board::MainView::board_view(canvas));
  EXPECT_EQ(header()->fit()->text(), "100%");
  click(header()->zoom_in());
  // On a canvas the same button changes the board's own stored view, and by a larger step: 1.0
  // becomes 1.225. That is 122.5 percent, which the label rounds up to 123%.
  EXPECT_NEAR(ws->prefs().canvasViews.at(canvas).zoom, 1.225f, 1e-4);
  EXPECT_EQ(header()->fit()->text(), "123%");
  click(header()->zoom_out());
  // The expected label is worked out from the stored zoom, so this checks that button and
  // preferences agree without fixing the number.
  EXPECT_EQ(header()->fit()->text(),
            QString::fromStdString(zoom_percent_text(ws->prefs().canvasViews.at(canvas))));
  EXPECT_NEAR(ws->prefs().zoom, 0.6f, 1e-5);  // the rows zoom stayed

  // Fit stores a view of its own for the board's cards.
  ws->open_library().change_prefs_later([&](Prefs& prefs) {
    // A view that is far off and much enlarged, so that fitting a single card has to replace it.
    prefs.canvasViews[canvas] = board::View{500, 500, 3.0f};
  });
  click(header()->fit());
  // Only a change is asked for, since the fitted zoom depends on the size of the window.
  EXPECT_NE(ws->prefs().canvasViews.at(canvas).zoom, 3.0f);
}

TEST_F(HeaderTest, DoubleClickOnABoardsTitleOpensRename) {
  build();
  const Id b = board("Moods");
  show(board::MainView::all_items());
  // All Items is not a board and has nothing to rename, so the double click must open no dialog.
  QTest::mouseDClick(header()->title(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(open_dialog());

  show(board::MainView::board_view(b));
  // A single click on a board's title must not open the dialog either; only the double click below
  // does.
  QTest::mouseClick(header()->title(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(open_dialog());

  QTest::mouseDClick(header()->title(), Qt::LeftButton);
  settle();
  InputDialog* dialog = open_dialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowTitle(), "Rename Board");
  EXPECT_EQ(dialog->input()->text(), "Moods");
  dialog->input()->setText("Calm");
  dialog->confirm();
  settle();
  EXPECT_EQ(lib().board(b)->title, "Calm");
  EXPECT_EQ(header()->title()->title(), "Calm");
}

// Titles that could push the row out of shape, in a window 760 wide: the row keeps inside the
// header, the count stays whole and the buttons keep their full size.
TEST_F(HeaderTest, HardTitlesStayInsideANarrowHeader) {
  build({760, 480});
  struct Case {
    const char* name;
    std::string title;
    std::optional<std::string> emoji;
    // Whether the row has to shorten the title to make it fit.
    bool cut;
  };
  std::string long_title;
  // Ten characters, the blank included, times 50 gives the 500 of the first case.
  for (int i = 0; i < 50; ++i) long_title += "Moodboard ";
  // The long right to left title starts with 40 blanks and mixes both directions, so shortening
  // has to cope with both. The short ones must be shown whole, and the empty one must not count as
  // shortened.
  const Case cases[] = {
      {"500 characters", long_title, std::string("🎨"), true},
      {"emoji only", "🎨🌈🌊🔥✨", std::nullopt, false},
      {"right to left", "لوحة الإلهام الخاصة بي", std::nullopt, false},
      {"long right to left", std::string(40, ' ') + "שלום עולם " + long_title, std::nullopt, true},
      {"empty", "", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a new board with one note, which is why the count is "1 item" throughout.
    const Id b = board("x");
    note(b, "a");
    // The title is put straight into a copy of the board, which is saved and then replaces the one
    // in memory. That way an empty title or one with leading blanks reaches the header exactly as
    // written, without passing through the rename dialog.
    Board copy = *lib().board(b);
    copy.title = c.title;
    copy.emoji = c.emoji;
    ASSERT_TRUE(store::save_board(lib(), copy));
    lib().boards.insert_or_assign(b, Cow<Board>(copy));
    ws->library_changed();
    show(board::MainView::board_view(b));

    BoardTitle* title = header()->title();
    EXPECT_EQ(title->title().toStdString(), c.title);
    EXPECT_LE(header()->width(), 760);
    // Leaves a margin of 32 on both sides: in a header 760 wide the controls must lie between x =
    // 32 and x = 727.
    const QRect inside = header()->rect().adjusted(32, 0, -32, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{title, header()->back(), header()->sort(),
                                                      header()->layout_switch(),
                                                      header()->zoom_out(), header()->zoom_in()}) {
      // mapTo() gives each position in the header's coordinates, whichever widget is the direct
      // parent, so all of them can be held against the same rectangle.
      const QRect at(w->mapTo(header(), QPoint(0, 0)), w->size());
      EXPECT_TRUE(inside.contains(at)) << w->objectName().toStdString();
    }
    // The size must equal the size hint: the title gives way, and the buttons are not squeezed to
    // make room for it.
    EXPECT_EQ(header()->zoom_in()->size(), header()->zoom_in()->sizeHint());
    EXPECT_FALSE(header()->sort()->label_cut());
    const BoardTitle::Parts parts = title->parts();
    // The parts are measured inside the title widget. The count has to lie wholly within it, and
    // the title has to end no later than the count begins, so the two never overlap.
    EXPECT_GE(parts.count.left(), 0);
    EXPECT_LT(parts.count.right(), title->width());
    EXPECT_LE(parts.title.right(), parts.count.left());
    // Compares both ways: a long title must be shortened, and one that fits must not be.
    EXPECT_EQ(parts.shown_title != title->title(), c.cut)
        << parts.shown_title.toStdString() << " " << title->width() << " " << parts.title.width()
        << " " << title->sizeHint().width();
    EXPECT_EQ(title->count(), "1 item");
    // Painting the whole window runs the drawing code with this title too, which the geometry
    // checks alone would not do.
    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
  }
}

}  // namespace

namespace {

// A change of language alone (nothing else in the state moved) still reaches every text the
// header shows, although frames without changes leave its widgets alone.
TEST_F(HeaderTest, ChangeOfLanguageRelabelsEverything) {
  build();
  const Id b = board("Moods");
  tag(b, "fav", 1);
  show(board::MainView::board_view(b));
  const TextTable& german = text_table(Language::German);
  // Puts English back even if the test ends early, since the language is shared by all tests in
  // the process.
  struct BackToEnglish {
    ~BackToEnglish() { app::internal::store_current_language(Language::English); }
  } back_to_english;
  app::internal::store_current_language(Language::German);
  // Storing the language is followed by notify() so that a frame runs. Board, search and filter
  // are the same as before, so a header that looked only at those would keep its English texts.
  ws->notify();
  settle();
  // The table's texts are UTF-8 and carry their length, so both are handed over; German letters
  // would be lost in a Latin-1 conversion of the bytes.
  auto q = [](std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); };
  EXPECT_EQ(header()->sort()->text(), q(text_in(german, TextId::SortManual)));
  EXPECT_EQ(header()->filter_row()->any_chip()->label(), q(text_in(german, TextId::AllBoards)));
  EXPECT_EQ(header()->filter_row()->untagged_chip()->label(), q(text_in(german, TextId::Untagged)));
  EXPECT_EQ(header()->filter_row()->new_tag()->text(), q(text_in(german, TextId::TagLabel)));
  // Only looks for the text within the tooltip, because the tooltip also names a shortcut.
  EXPECT_TRUE(header()->zoom_in()->toolTip().contains(q(text_in(german, TextId::Larger))));
  EXPECT_TRUE(
      header()->layout_switch()->grid()->toolTip().contains(q(text_in(german, TextId::Rows))));
  show(board::MainView::all_items());
  EXPECT_EQ(header()->title()->title(), q(text_in(german, TextId::AllItems)));
  // The way back has to work as well: the view stays at All Items, so the title can only change
  // because of the language.
  app::internal::store_current_language(Language::English);
  ws->notify();
  settle();
  EXPECT_EQ(header()->title()->title(), "All Items");
}

}  // namespace

namespace {

// A search of 500 characters makes a count wider than the window: the count keeps its text
// whole, the title block is cut at its edge and the buttons keep their place and size.
TEST_F(HeaderTest, HugeSearchCountIsCutByTheTitleBlockNotTheButtons) {
  build({760, 480});
  const Id b = board("Moods");
  note(b, "a");
  show(board::MainView::board_view(b));
  // Where the sort button stands before the search, in the header's coordinates. An equal
  // rectangle afterwards means that it neither moved nor shrank.
  const QRect sort_before(header()->sort()->mapTo(header(), QPoint(0, 0)),
                          header()->sort()->size());
  ws->view_state().set_search_text(std::string(500, 'W'));
  ws->notify();
  settle();
  // The text stays complete with all 500 letters; it is not shortened with an ellipsis.
  EXPECT_EQ(count_text(), "0 matches for “" + std::string(500, 'W') + "”");
  const QRect sort_after(header()->sort()->mapTo(header(), QPoint(0, 0)), header()->sort()->size());
  EXPECT_EQ(sort_after, sort_before);
  const QRect title(header()->title()->mapTo(header(), QPoint(0, 0)), header()->title()->size());
  // The title block has to end before the layout switch begins, however wide its count would like
  // to be.
  EXPECT_LT(title.right(), header()->layout_switch()->mapTo(header(), QPoint(0, 0)).x());
  // The count's rectangle runs past the right edge of the title widget. Qt clips a widget's
  // painting to its own area, so the rest is not drawn over the buttons.
  EXPECT_GT(header()->title()->parts().count.right(), header()->title()->width());
}

}  // namespace
