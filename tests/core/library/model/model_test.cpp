/*
 * Checks how model values compare, sort and copy: items and boards by their fields, tags by order,
 * and a library whose copy can be changed without touching the first.
 */
#include "tessarine/library/model/model.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessarine;

TEST(Model, FloatFieldsCompareAsNumbers) {
  Item a = Item::create(Id::random(), ItemKind::Note);
  Item b = a;
  b.order = -0.0;
  a.order = 0.0;
  EXPECT_EQ(a, b);
  // NaN equals nothing, itself included, so even an exact copy of the item compares unequal.
  a.order = std::nan("");
  Item copy = a;
  EXPECT_FALSE(a == copy);
}

TEST(Model, BoardFieldAndTagOrderMatter) {
  Item a = Item::create(Id::random(), ItemKind::Image);
  Item b = a;
  b.board = Id::random();
  EXPECT_FALSE(a == b);

  Board x = Board::create("x");
  EXPECT_EQ(x.createdAt, x.updatedAt);
  EXPECT_NE(Board::create("x").id, x.id);
  x.tags = {Tag{Id::random(), "a", "FF0000", 1}, Tag{Id::random(), "b", "00FF00", 2}};
  Board y = x;
  std::swap(y.tags[0], y.tags[1]);
  EXPECT_FALSE(x == y);
}

TEST(Model, SortedTagsIsStableUnderTheTotalOrder) {
  // A plain less-than sees 0.0 and -0.0 as equal and would leave zero ahead of negzero; the total
  // order puts -0.0 first. one-a and one-b tie at 1 and keep their input order.
  std::vector<Tag> tags = {{Id::random(), "two", "", 2},
                           {Id::random(), "one-a", "", 1},
                           {Id::random(), "one-b", "", 1},
                           {Id::random(), "zero", "", 0.0},
                           {Id::random(), "negzero", "", -0.0}};
  auto sorted = sorted_tags(tags);
  std::vector<std::string> titles;
  for (auto* t : sorted) titles.push_back(t->title);
  EXPECT_EQ(titles, (std::vector<std::string>{"negzero", "zero", "one-a", "one-b", "two"}));
}

TEST(Model, LibraryCopySharesNothingVisible) {
  Library shown;
  Item item = Item::create(Id::random(), ItemKind::Note);
  shown.items.emplace(item.id, item);
  Library copy = shown;
  copy.items.at(item.id).mut().title = "changed in the background";
  EXPECT_EQ(shown.item(item.id)->title, "");
  EXPECT_EQ(copy.item(item.id)->title, "changed in the background");
}
