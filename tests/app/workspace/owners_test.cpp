// The owners of the workspace's view state and selection: what each change does to the ids and
// the anchor, and that `changed` comes exactly when something changed.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <string>

#include "workspace/selection.hpp"
#include "workspace/view_state.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

const Id A = Id::random(), B = Id::random(), C = Id::random();

TEST(SelectionTest, EachChangeLeavesTheIdsInOrderAndTheAnchorWhereItBelongs) {
  // Every case starts from {A, B} with the anchor on B.
  struct Case {
    std::string name;
    std::function<void(Selection&)> change;
    std::vector<Id> ids;
    std::optional<Id> anchor;
    bool signalled;
  };
  const Case cases[] = {
      {"select", [](Selection& s) { s.select(C); }, {C}, C, true},
      {"toggle on", [](Selection& s) { s.toggle(C); }, {A, B, C}, C, true},
      {"toggle off", [](Selection& s) { s.toggle(A); }, {B}, A, true},
      {"extend without repeats",
       [](Selection& s) {
         s.extend({B, C, C});
       },
       {A, B, C},
       B,
       true},
      {"clear", [](Selection& s) { s.clear(); }, {}, std::nullopt, true},
      {"clear ids keeps the anchor", [](Selection& s) { s.clear_ids(); }, {}, B, true},
      {"set keeps the anchor",
       [](Selection& s) {
         s.set({C, A, C});
       },
       {C, A},
       B,
       true},
      {"set with an anchor", [](Selection& s) { s.set({C}, C); }, {C}, C, true},
      {"remove missing",
       [](Selection& s) { s.remove_missing([](const Id& id) { return id == A; }); },
       {B},
       B,
       true},
      {"the same ids again",
       [](Selection& s) {
         s.set({A, B});
       },
       {A, B},
       B,
       false},
      {"nothing missing",
       [](Selection& s) { s.remove_missing([](const Id&) { return false; }); },
       {A, B},
       B,
       false},
  };
  for (const Case& c : cases) {
    Selection s;
    s.set({A, B}, B);
    QSignalSpy changed(&s, &Selection::changed);
    c.change(s);
    EXPECT_EQ(s.ids(), c.ids) << c.name;
    EXPECT_EQ(s.anchor(), c.anchor) << c.name;
    EXPECT_EQ(changed.count(), c.signalled ? 1 : 0) << c.name;
  }
}

TEST(ViewStateTest, SettersSignalOnlyARealChangeAndTheZoomAlsoOnItsOwn) {
  ViewState vs(board::MainView::boards(), 1.0f);
  QSignalSpy changed(&vs, &ViewState::changed);
  QSignalSpy zoomed(&vs, &ViewState::zoom_changed);

  vs.set_view(board::MainView::boards());
  vs.set_tag_filter(board::TagFilter::all());
  vs.set_colour_filter(std::nullopt);
  vs.set_search_text("");
  vs.set_zoom(1.0f);
  EXPECT_EQ(changed.count(), 0);

  const Id board = Id::random();
  vs.set_view(board::MainView::board_view(board));
  vs.set_tag_filter(board::TagFilter::untagged());
  vs.set_colour_filter(query::ColorFamily::Blue);
  vs.set_search_text(" cat ");
  EXPECT_EQ(changed.count(), 4);
  EXPECT_EQ(zoomed.count(), 0);
  EXPECT_TRUE(vs.view() == board::MainView::board_view(board));
  EXPECT_EQ(vs.search_text(), " cat ");  // not trimmed

  vs.set_zoom(1.15f);
  EXPECT_EQ(changed.count(), 5);
  ASSERT_EQ(zoomed.count(), 1);
  EXPECT_FLOAT_EQ(zoomed.at(0).at(0).toFloat(), 1.15f);
}

}  // namespace
