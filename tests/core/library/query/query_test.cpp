/*
 * Checks which records the queries return and in what sequence. Each test fills a MemLibrary
 * through references to its stored records, runs a query or a sort, and compares titles, pointers
 * or order values with a list written by hand. Where a test is about membership alone, the result
 * is sorted first, so that it does not depend on the query's own order; the ordering tests compare
 * the sequence as returned.
 */
#include "tessarine/library/query/query.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "query_fixture.hpp"

using namespace tessarine;
using tessarine::fixture::MemLibrary;

namespace {

std::vector<std::string> titles(const std::vector<const Item*>& items) {
  std::vector<std::string> out;
  for (const Item* i : items) out.push_back(i->title);
  return out;
}

std::vector<std::string> titles(const std::vector<const Board*>& boards) {
  std::vector<std::string> out;
  for (const Board* b : boards) out.push_back(b->title);
  return out;
}

}  // namespace

TEST(Query, SearchNeedsEveryTermInSomeField) {
  MemLibrary m;
  Board& b = m.board("Living room");
  Id chair = m.tag(b, "Chair");
  Item& both = m.item(b);
  both.title = "both";
  both.text = "a RED velvet";
  both.tagIds = {chair};
  Item& red_only = m.item(b);
  red_only.title = "red only";
  // Joined without a gap, the three fields read "across red chair", but no single field holds
  // "red", so neither search for that word may return this item.
  Item& across = m.item(b);  // "red" and "chair" only when fields run together
  across.title = "across re";
  across.text = "d chai";
  across.brief = "r";
  Item& unicode = m.item(b);
  unicode.title = "ÄPFEL und Birnen";

  struct Case {
    const char* search;
    std::vector<std::string> want;
  } cases[] = {
      {"  Red \t  Chair  ", {"both"}},
      {"red", {"both", "red only"}},
      {"across", {"across re"}},
      {"äpfel BIRNEN", {"ÄPFEL und Birnen"}},
      {"velvet\u3000living", {}},  // the board's title is not searched
      {"   ", {"both", "red only", "across re", "ÄPFEL und Birnen"}},
  };
  for (auto& c : cases) {
    query::ItemQuery q;
    q.search = c.search;
    auto got = titles(query::query_items(m.lib, q));
    // Both sides are sorted by bytes, because these cases ask only which items match. The wanted
    // lists are sorted in place, which is why the loop takes each case by non-const reference.
    std::sort(got.begin(), got.end());
    std::sort(c.want.begin(), c.want.end());
    EXPECT_EQ(got, c.want) << c.search;
  }
}

TEST(Query, LargeSearchesMatchEveryItemOnceInOrder) {
  // Enough items for the search to be split over several threads.
  MemLibrary m;
  Board& b = m.board("Big");
  constexpr int kCount = 40000;
  for (int n = 0; n < kCount; ++n) {
    Item& i = m.item(b, ItemKind::Note, n);
    i.order = n;
    i.title = "card " + std::to_string(n);
    i.text = n % 7 == 0 ? "Red Velvet" : "blue";
  }
  query::ItemQuery q;
  // The terms stand in the opposite order and case to "Red Velvet", so a match on the phrase as
  // typed would find nothing.
  q.search = "velvet red";
  auto got = query::query_items(m.lib, q);
  // Multiples of 7 from 0 to 39998 match: (40000 + 6) / 7 = 5715 in whole numbers. The k-th result
  // must then have order k * 7, which exposes a lost, doubled or misplaced item where partial
  // results are joined.
  ASSERT_EQ(got.size(), size_t{(kCount + 6) / 7});
  for (size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k]->order, double(k * 7)) << k;
}

TEST(Query, FiltersAndTrash) {
  MemLibrary m;
  Board& a = m.board("a");
  Board& trashed_board = m.board("t");
  trashed_board.deletedAt = 5;
  Id tag = m.tag(a, "x");
  Item& tagged = m.item(a);
  tagged.title = "tagged";
  tagged.tagIds = {tag};
  Item& plain = m.item(a);
  plain.title = "plain";
  Item& deleted = m.item(a);
  deleted.title = "deleted";
  deleted.deletedAt = 9;
  Item& on_trashed = m.item(trashed_board);
  on_trashed.title = "on trashed board";
  Item& orphan = m.item(a);
  orphan.title = "orphan";
  orphan.board = Id::random();
  Board other = m.board("other");
  Item& elsewhere = m.item(other);
  elsewhere.title = "elsewhere";

  struct Case {
    const char* name;
    query::ItemQuery q;
    std::vector<std::string> want;
  } cases[] = {
      {"all", {}, {"elsewhere", "plain", "tagged"}},
      {"board", {.board = a.id}, {"plain", "tagged"}},
      {"tag", {.tag = tag}, {"tagged"}},
      {"untagged", {.untagged = true}, {"elsewhere", "plain"}},
      {"tag and untagged", {.tag = tag, .untagged = true}, {}},
      {"deleted text", {.search = "deleted"}, {}},
      {"board in trash", {.board = trashed_board.id}, {}},
  };
  for (auto& c : cases) {
    auto got = titles(query::query_items(m.lib, c.q));
    // The wanted lists are already written in byte order, so only the result needs sorting.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.want) << c.name;
  }

  // An item on a trashed board does not count as trash of its own, even once it has a deletedAt
  // (below). It appears there when the board is restored while the item's own deletedAt remains.
  EXPECT_FALSE(query::item_in_trash(m.lib, on_trashed));
  EXPECT_TRUE(query::item_in_trash(m.lib, deleted));
  on_trashed.deletedAt = 3;
  on_trashed.trashedWithBoard = true;
  EXPECT_FALSE(query::item_in_trash(m.lib, on_trashed));
  trashed_board.deletedAt.reset();
  EXPECT_TRUE(query::item_in_trash(m.lib, on_trashed));  // the flag is not consulted
  orphan.deletedAt = 1;
  // A deleted item whose board is unknown still counts as trash; otherwise it could be found
  // neither on a board nor in the trash.
  EXPECT_TRUE(query::item_in_trash(m.lib, orphan));
  // The latest deletion comes first: the times are 9, 3 and 1.
  EXPECT_EQ(titles(query::trashed_items(m.lib)),
            (std::vector<std::string>{"deleted", "on trashed board", "orphan"}));
}

TEST(Query, EveryOrderWithItsTies) {
  MemLibrary m;
  Board& b = m.board("b");
  auto add = [&](const char* title, ItemKind kind, double order, TimeMs created) {
    Item& i = m.item(b, kind, created);
    i.title = title;
    i.order = order;
    return &i;
  };
  // Given order matters for the stable ties, so the list is built by hand.
  std::vector<const Item*> list = {
      add("two", ItemKind::Note, 2.0, 30),
      add("one old", ItemKind::Image, 1.0, 10),
      add("one new", ItemKind::Bookmark, 1.0, 20),
      add("Zed", ItemKind::Image, -0.0, 10),
      add("zero", ItemKind::Note, 0.0, 10),
      add("nan+", ItemKind::Document, std::nan(""), 40),
      add("nan-", ItemKind::Note, -std::nan(""), 5),
  };
  // Custom places a negative NaN before -0.0, then 0.0, and a positive NaN last, so NaN cannot
  // upset the sort. The two items at 1.0 are split by age, newer first (20 before 10). In Newest
  // and Oldest, the three items created at 10 keep their given order. Kind runs Image, Note,
  // Bookmark, Document.
  struct Case {
    query::SortOrder order;
    std::vector<std::string> want;
  } cases[] = {
      {query::SortOrder::Custom, {"nan-", "Zed", "zero", "one new", "one old", "two", "nan+"}},
      {query::SortOrder::Newest, {"nan+", "two", "one new", "one old", "Zed", "zero", "nan-"}},
      {query::SortOrder::Oldest, {"nan-", "one old", "Zed", "zero", "one new", "two", "nan+"}},
      {query::SortOrder::Title, {"nan+", "nan-", "one new", "one old", "two", "Zed", "zero"}},
      {query::SortOrder::Kind, {"one old", "Zed", "two", "zero", "nan-", "one new", "nan+"}},
  };
  for (const auto& c : cases) {
    // Each case sorts a fresh copy; sorting the previous result again would change the given order
    // on which ties depend.
    auto sorted = list;
    query::sort_items(sorted, c.order);
    EXPECT_EQ(titles(sorted), c.want) << static_cast<int>(c.order);
  }
}

TEST(Query, TitleOrderUsesTheDisplayTitleLowerCased) {
  MemLibrary m;
  Board& b = m.board("b");
  Item& note = m.item(b, ItemKind::Note, 1);
  note.text = "## beta";
  Item& link = m.item(b, ItemKind::Bookmark, 2);
  link.url = "https://www.Alpha.example/";
  Item& image = m.item(b, ItemKind::Image, 3);  // "Image"
  Item& upper = m.item(b, ItemKind::Note, 4);
  upper.title = "ÉCLAIR";
  std::vector<const Item*> list = {&upper, &image, &note, &link};
  query::sort_items(list, query::SortOrder::Title);
  // The compared titles are "alpha.example", "beta", "image" and "éclair". Without lower-casing,
  // "Image" would come first, since capitals precede small letters in byte order; "é" follows the
  // ASCII letters.
  EXPECT_EQ(list, (std::vector<const Item*>{&link, &note, &image, &upper}));
}

TEST(Query, BoardOrderAndBoardTrash) {
  MemLibrary m;
  m.board("alpha", false, 20);
  m.board("Alpha", false, 10);
  m.board("beta", true, 30);
  m.board("Über", false, 1);
  Board& gone = m.board("gone");
  gone.deletedAt = 100;
  Board& older = m.board("older gone");
  older.deletedAt = 50;
  // The favorite leads although its title sorts later. "Alpha" and "alpha" are equal once
  // lower-cased, and the one created at 10 precedes the one created at 20. Trashed boards are left
  // out here and listed below by latest deletion, 100 before 50.
  EXPECT_EQ(titles(query::sorted_boards(m.lib)),
            (std::vector<std::string>{"beta", "Alpha", "alpha", "Über"}));
  EXPECT_EQ(titles(query::trashed_boards(m.lib)), (std::vector<std::string>{"gone", "older gone"}));
}
