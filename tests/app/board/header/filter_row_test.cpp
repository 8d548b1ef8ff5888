// The header's filter row: tag chips with their counts, the new-tag button, the colour filter
// with its progress text, what each click chooses, and that the body lists what they choose.

#include <QAccessible>
#include <QAccessibleActionInterface>

#include "header_fixture.hpp"
#include "main_window/accessible_views.hpp"
#include "tessarine/library/store/files.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;

namespace {

// Two kinds of chip share the row: "tag-any" and "tag-untagged" are widgets found by their name,
// while the chips of tags are records with a rectangle inside the one TagChips widget. click_chip
// and chip_selected search the records first and fall back to the widgets, so a test can name
// either kind in the same way.
class FilterTest : public HeaderTest {
 protected:
  FilterRow* row() const { return header()->filter_row(); }

  // The ids keep the order in which TagChips holds its chips, so comparing the whole vector checks
  // the tag order as well as the set.
  std::vector<std::string> chip_ids() const {
    std::vector<std::string> ids;
    for (const TagChips::Chip& chip : row()->tag_chips()->chips()) ids.push_back(chip.element_id());
    return ids;
  }

  // A difference of one per channel is accepted, which leaves room for rounding in colour
  // conversions. A missing colour matches nothing.
  static bool same_rgb(const std::optional<QColor>& c, QRgb rgb) {
    const QColor want = QColor::fromRgb(rgb);
    return c && std::abs(c->red() - want.red()) <= 1 && std::abs(c->green() - want.green()) <= 1 &&
           std::abs(c->blue() - want.blue()) <= 1;
  }

  const TagChips::Chip* chip_of(const Id& tag) const { return row()->tag_chips()->chip(tag); }

  // A click on "tag-any", "tag-untagged" or a tag's chip.
  void click_chip(const std::string& id) {
    // A tag's chip cannot receive a click itself, so the click goes to the middle of its rectangle
    // in TagChips coordinates. The return matters: settle() may have changed the chips, and the
    // loop must not walk on over them.
    for (const TagChips::Chip& chip : row()->tag_chips()->chips()) {
      if (chip.element_id() != id) continue;
      QTest::mouseClick(row()->tag_chips(), Qt::LeftButton, {}, chip.rect.center());
      settle();
      return;
    }
    click(element(id.c_str()));
  }

  bool chip_selected(const std::string& id) const {
    for (const TagChips::Chip& chip : row()->tag_chips()->chips())
      if (chip.element_id() == id) return chip.selected();
    return element<FilterChip>(id.c_str())->selected();
  }
};

TEST_F(FilterTest, BoardWithoutTagsOrColoursShowsAllUntaggedAndTheTagButton) {
  build();
  const Id b = board("Plain");
  note(b, "a");
  show(board::MainView::board_view(b));
  EXPECT_TRUE(shown("filter-row"));
  EXPECT_TRUE(shown("tag-any"));
  EXPECT_TRUE(shown("tag-untagged"));
  EXPECT_TRUE(shown("new-tag"));
  // The divider stands between the tags and the colour filter, so it is absent when there are no
  // colours to show.
  EXPECT_FALSE(shown("filter-divider"));
  EXPECT_FALSE(shown("colour-filter"));
  EXPECT_EQ(row()->any_chip()->label(), "All");
  EXPECT_EQ(row()->untagged_chip()->label(), "Untagged");
  EXPECT_EQ(row()->new_tag()->text(), "Tag");
  EXPECT_EQ(row()->new_tag()->icon_name(), "plus");
  EXPECT_TRUE(row()->new_tag()->toolTip().isEmpty());
  EXPECT_TRUE(row()->any_chip()->selected());

  // All Items without colours has no filter row at all.
  show(board::MainView::all_items());
  EXPECT_FALSE(shown("filter-row"));
}

TEST_F(FilterTest, TagChipsInTagOrderCountTheBoardsLiveItemsWhateverTheSearch) {
  build();
  const Id b = board("Pets");
  const Id other = board("Other");
  // The tag with the higher order is made first, so creation order and tag order differ and the
  // expected ids can only come from sorting by order.
  const Id late = tag(b, "late", 2.0, "5BC0EB");
  const Id early = tag(b, "early", 1.0, "nothex");
  const Id a = note(b, "cat");
  const Id c = note(b, "cat");
  const Id d = note(b, "dog");
  const Id elsewhere = note(other, "cat");
  give_tags(a, {early, early});  // listed twice, carried once
  give_tags(c, {early});
  give_tags(d, {early, late});
  give_tags(elsewhere, {early});
  // Four notes carry "early", but d is now in the trash and elsewhere is on another board, which
  // leaves a and c: a count of 2. "late" was on d alone, so its chip stays with a count of 0.
  put_in_trash(d, 1000);
  ws->library_changed();
  show(board::MainView::board_view(b));

  EXPECT_EQ(chip_ids(), (std::vector<std::string>{"tag-" + early.str(), "tag-" + late.str()}));
  EXPECT_EQ(chip_of(early)->count(), std::optional<size_t>(2));
  EXPECT_EQ(chip_of(late)->count(), std::optional<size_t>(0));
  EXPECT_EQ(chip_of(early)->label(), "early");
  EXPECT_TRUE(same_rgb(chip_of(late)->dot(), 0x5BC0EB));
  EXPECT_TRUE(same_rgb(chip_of(early)->dot(), 0x888888));  // unreadable colour: grey

  // The only note on this board that says "dog" is in the trash, so the list becomes empty while
  // the chip still counts 2.
  ws->view_state().set_search_text("dog");
  ws->notify();
  settle();
  EXPECT_EQ(listed(), 0u);
  EXPECT_EQ(chip_of(early)->count(), std::optional<size_t>(2));
}

TEST_F(FilterTest, ChipClicksChooseTheFilterTheBodyListsAndKeepTheSelection) {
  build();
  const Id b = board("Pets");
  const Id t = tag(b, "fav", 1.0);
  const Id a = note(b, "a");
  note(b, "b");
  note(b, "c");
  give_tags(a, {t});
  ws->library_changed();
  show(board::MainView::board_view(b));
  // The selection is set once, before all the steps. Note a carries the tag, so "Untagged" hides
  // it from the list, and it must still be selected then.
  ws->selection().set({a});

  struct Step {
    const char* chip;
    board::TagFilter::Kind expected;
    size_t listed;
  };
  const std::string tag_chip = "tag-" + t.str();
  // The order of the steps matters, as each click starts from the filter the one before it left.
  // One note has the tag and two have none, hence 1, 2 or 3 listed. Only a tag's chip switches off
  // on a second click; "Untagged" and "All" stay chosen.
  const Step steps[] = {
      {tag_chip.c_str(), board::TagFilter::Kind::Tag, 1},
      {tag_chip.c_str(), board::TagFilter::Kind::All, 3},  // the chosen tag again: back to All
      {"tag-untagged", board::TagFilter::Kind::Untagged, 2},
      {"tag-untagged", board::TagFilter::Kind::Untagged, 2},
      {"tag-any", board::TagFilter::Kind::All, 3},
      {"tag-any", board::TagFilter::Kind::All, 3},
  };
  for (const Step& s : steps) {
    click_chip(s.chip);
    EXPECT_EQ(ws->view_state().tag_filter().kind, s.expected) << s.chip;
    EXPECT_EQ(listed(), s.listed) << s.chip;
    EXPECT_EQ(count_text(), item_count_text(s.listed, ""));
    // The clicked chip ends up selected except in the second step, where the tag's chip was
    // switched off and the filter went back to All.
    EXPECT_EQ(chip_selected(s.chip),
              s.expected != board::TagFilter::Kind::All || std::string(s.chip) == "tag-any")
        << s.chip;
    EXPECT_EQ(ws->selection().ids(), std::vector<Id>{a});
  }
}

TEST_F(FilterTest, ColourSwatchesCountFamiliesAndToggleTheFilter) {
  build();
  const Id b = board("Pictures");
  // One picture with two colours counts in both families: with the pure red one below, that makes
  // Red 2 and Blue 1, from three pictures in all.
  const Id red_blue = picture(b, {"E5484D", "3E7BFA"});
  picture(b, {"FF0000"});
  picture(b, {"808080"});
  const Id other = board("Other");
  picture(other, {"808080"});
  ws->library_changed();
  show(board::MainView::board_view(b));

  ASSERT_TRUE(shown("colour-filter"));
  EXPECT_TRUE(shown("filter-divider"));
  // Families without a picture on the board have no swatch, so the list holds just these three, in
  // the order of the row.
  std::vector<std::string> ids;
  for (ColourSwatch* s : row()->colours()->swatches()) ids.push_back(s->objectName().toStdString());
  EXPECT_EQ(ids, (std::vector<std::string>{"color-Red", "color-Blue", "color-Gray"}));
  EXPECT_EQ(element("color-Red")->toolTip(), tip("Red · 2"));
  EXPECT_EQ(element("color-Gray")->toolTip(), tip("Gray · 1"));

  // Choosing a colour clears the selection even though the selected picture is blue too and stays
  // listed. The tag chips behave differently and keep it.
  ws->selection().set({red_blue});
  click(element("color-Blue"));
  EXPECT_TRUE(ws->view_state().colour_filter() == query::ColorFamily::Blue);
  EXPECT_TRUE(ws->selection().ids().empty());
  EXPECT_EQ(listed(), 1u);
  EXPECT_EQ(count_text(), "1 item");
  EXPECT_TRUE(element<ColourSwatch>("color-Blue")->state().selected);
  EXPECT_FALSE(element<ColourSwatch>("color-Red")->state().selected);

  click(element("color-Blue"));
  EXPECT_FALSE(ws->view_state().colour_filter().has_value());
  EXPECT_EQ(listed(), 3u);

  // All Items counts every board's pictures and shows the colours without the tag chips.
  show(board::MainView::all_items());
  EXPECT_TRUE(shown("colour-filter"));
  EXPECT_FALSE(shown("tag-any"));
  EXPECT_FALSE(shown("filter-divider"));
  // One gray picture on each of the two boards gives 2 here, where the single board showed 1.
  EXPECT_EQ(element("color-Gray")->toolTip(), tip("Gray · 2"));
}

TEST_F(FilterTest, PicturesWaitingForColoursShowTheProgressAlone) {
  build();
  const Id b = board("Pictures");
  note(b, "a");
  show(board::MainView::board_view(b));
  EXPECT_FALSE(shown("colour-filter"));
  // The backlog is set by hand, so no picture has to be read. Nothing announces this change, which
  // is why the frame is drawn with a direct call to render().
  ws->enrichment().enrich().colour_backlog = 3;
  root->render();
  EXPECT_TRUE(shown("colour-filter"));
  EXPECT_TRUE(shown("filter-divider"));
  EXPECT_TRUE(row()->colours()->swatches().empty());
  EXPECT_EQ(row()->colours()->backlog_text(), "Reading colours… 3 images left");
  ws->enrichment().enrich().colour_backlog = 0;
  root->render();
  EXPECT_FALSE(shown("colour-filter"));
  EXPECT_FALSE(shown("filter-divider"));
}

TEST_F(FilterTest, NewTagButtonAddsATagChip) {
  build();
  const Id b = board("Pets");
  show(board::MainView::board_view(b));
  click(row()->new_tag());
  InputDialog* dialog = open_dialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowTitle(), "New Tag");
  // The blanks around the title check that it is trimmed before it is stored.
  dialog->input()->setText("  fluffy ");
  dialog->confirm();
  settle();
  // This has to be an ASSERT, because the next line takes the first tag and would read past the
  // end of an empty list.
  ASSERT_EQ(lib().board(b)->tags.size(), 1u);
  const Tag& made = lib().board(b)->tags[0];
  EXPECT_EQ(made.title, "fluffy");
  ASSERT_TRUE(chip_of(made.id));
  EXPECT_EQ(chip_of(made.id)->label(), "fluffy");
  EXPECT_EQ(chip_of(made.id)->count(), std::optional<size_t>(0));
}

// A frame that changes nothing the header shows keeps its widgets; a changed count reuses the
// chip that shows it.
TEST_F(FilterTest, FramesReuseTheChips) {
  build();
  const Id b = board("Pets");
  const Id t = tag(b, "fav", 1.0);
  const Id a = note(b, "a");
  ws->library_changed();
  show(board::MainView::board_view(b));
  const TagChips::Chip* chip = chip_of(t);
  ASSERT_TRUE(chip);
  // A copy, since a later frame may change the state the header holds and a reference would then
  // compare it with itself.
  const HeaderState before = *header()->shown();

  ws->selection().set({a});
  ws->notify();
  settle();
  EXPECT_TRUE(*header()->shown() == before);

  give_tags(a, {t});
  ws->library_changed();
  settle();
  // The same address means that the chip was updated in place, so the pointer taken before the
  // change now reads the new count.
  EXPECT_EQ(chip_of(t), chip);
  EXPECT_EQ(chip->count(), std::optional<size_t>(1));
}

// Many tags in a narrow window wrap onto more lines instead of widening the header, and a tag
// whose title is wider than the row is cut to the row.
TEST_F(FilterTest, ManyTagsWrapInsideANarrowHeader) {
  build({760, 480});
  const Id b = board("Pets");
  // The orders 0 to 11 leave the long title, with order 100, as the last chip, which is where
  // back() finds it below.
  for (int i = 0; i < 12; ++i) tag(b, "tag number " + std::to_string(i), i);
  tag(b, std::string(300, 'w'), 100);
  ws->library_changed();
  show(board::MainView::board_view(b));
  const QRect inside = header()->rect().adjusted(32, 0, -32, 0);
  TagChips* chips = row()->tag_chips();
  const int lines_top = chips->chips().front().rect.y();
  bool wrapped = false;
  for (const TagChips::Chip& chip : chips->chips()) {
    // Chip rectangles are relative to TagChips, so they are mapped to the header before they are
    // compared with its inner area, 32 pixels in from the left and right edges.
    const QRect at(chips->mapTo(header(), chip.rect.topLeft()), chip.rect.size());
    EXPECT_TRUE(inside.contains(at)) << chip.label().toStdString().substr(0, 20);
    wrapped = wrapped || chip.rect.y() > lines_top;
  }
  EXPECT_TRUE(wrapped);
  const TagChips::Chip& widest = chips->chips().back();
  // Only the drawn text is cut; label() still gives the full title.
  EXPECT_NE(chips->shown_label(widest), widest.label());
  // The body starts below the whole header.
  EXPECT_GE(root->board_body()->mapTo(window.get(), QPoint(0, 0)).y(),
            header()->mapTo(window.get(), QPoint(0, header()->height())).y());
}

// Thousands of tags: the chips stand in tag order, line by line without overlapping, between
// "Untagged" and the new-tag button, and screen readers read the chips in view by title;
// pressing one chooses it as a click does.
TEST_F(FilterTest, ThousandsOfTagsStandInOrderAndAreRead) {
  install_accessible_views();
  build();
  const Id b = board("Many");
  // All tags go into one copy that is saved once. The fixture's tag() would copy and save the
  // growing board for each of them.
  Board many = *lib().board(b);
  constexpr size_t kTags = 3'000;
  for (size_t i = 0; i < kTags; ++i) {
    Tag t;
    t.id = Id::random();
    t.title = "tag " + std::to_string(i);
    t.color = "E8C547";
    // The order equals the index, so "tag 1", many.tags[1] and the second chip are the same tag in
    // the checks below.
    t.order = double(i);
    many.tags.push_back(std::move(t));
  }
  ASSERT_TRUE(store::save_board(lib(), many));
  lib().boards.insert_or_assign(b, Cow<Board>(many));
  ws->library_changed();
  show(board::MainView::board_view(b));

  TagChips* chips = row()->tag_chips();
  ASSERT_EQ(chips->chips().size(), kTags);
  const QRect untagged = row()->untagged_chip()->geometry();
  // Starting from "Untagged" puts the first chip under the same check as the others. After the
  // loop this holds the last chip, which the new-tag button must follow.
  QRect before = untagged;
  // Misplaced chips are counted, so a broken layout gives one failure and not thousands.
  size_t misplaced = 0;
  for (const TagChips::Chip& chip : chips->chips()) {
    const QRect& at = chip.rect;
    const bool after =
        at.top() > before.bottom() || (at.top() == before.top() && at.left() > before.right());
    if (!after || at.isEmpty()) ++misplaced;
    before = at;
  }
  EXPECT_EQ(misplaced, 0u);
  const QRect new_tag = row()->new_tag()->geometry();
  EXPECT_TRUE(new_tag.top() > before.bottom() || new_tag.left() > before.right());

  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(chips);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->role(), QAccessible::List);
  ASSERT_GT(list->childCount(), 1);
  EXPECT_LT(list->childCount(), int(kTags)) << "only the chips in view";
  EXPECT_EQ(list->child(0)->text(QAccessible::Name), "tag 0");
  QAccessibleInterface* second = list->child(1);
  EXPECT_EQ(second->text(QAccessible::Name), "tag 1");
  ASSERT_TRUE(second->actionInterface());
  second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  settle();
  EXPECT_EQ(ws->view_state().tag_filter(), board::TagFilter::tag_filter(many.tags[1].id));
  // The child is asked for again, so the state is read from the list as it stands after the click
  // has settled.
  EXPECT_TRUE(list->child(1)->state().selected);
}

}  // namespace
