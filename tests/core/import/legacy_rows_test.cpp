/*
 * Checks the helpers that turn one row of old data, held as a JSON object, into boards, items and
 * tags. Most tests run a table of small rows and expected values through one helper. The rules
 * covered are how loosely typed cells are read, which rows count as deleted, how rows are sorted,
 * and what replaces missing titles and dates. These helpers need no files, so each rule is tested
 * with plain values.
 */
#include "tessarine/import/legacy_rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "tessarine/base/clock.hpp"

using namespace tessarine;
using namespace tessarine::import;
using nlohmann::json;

namespace {

TEST(LegacyRows, JsonString) {
  json row = {{"blank", "   "}, {"padded", " a "}, {"int", 42},       {"neg", -7},
              {"float", 1.5},   {"flag", true},    {"null", nullptr}, {"arr", json::array()}};
  // Text made of blanks counts as absent, but padding around real text is kept. Numbers are turned
  // into text, while booleans, null and arrays are not.
  EXPECT_EQ(json_string(row, "blank"), std::nullopt);
  EXPECT_EQ(json_string(row, "padded"), " a ");
  EXPECT_EQ(json_string(row, "int"), "42");
  EXPECT_EQ(json_string(row, "neg"), "-7");
  EXPECT_EQ(json_string(row, "float"), "1.5");
  EXPECT_EQ(json_string(row, "flag"), std::nullopt);
  EXPECT_EQ(json_string(row, "null"), std::nullopt);
  EXPECT_EQ(json_string(row, "arr"), std::nullopt);
  EXPECT_EQ(json_string(row, "missing"), std::nullopt);
}

TEST(LegacyRows, DeletedRows) {
  struct Case {
    json row;
    bool deleted;
  };
  // What counts is whether a value is present, not whether it is true: 0, false and even blanks
  // mark a row as deleted. Null, the empty string and a missing key do not. In the first case the
  // null under deleted_at is passed over and the 0 under deletedAt decides.
  const Case cases[] = {
      {{{"deleted_at", nullptr}, {"deletedAt", 0}}, true},
      {{{"deleted_at", ""}}, false},
      {{{"deleted_at", "  "}}, true},
      {{{"deletedAt", false}}, true},
      {{{"deleted_at", "2024-01-01"}}, true},
      {{{"deleted_at", json::object()}}, true},
      {json::object(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_deleted_row(c.row), c.deleted) << c.row.dump();
  std::vector<json> rows = {{{"id", 1}}, {{"id", 2}, {"deleted_at", 5}}, {{"id", 3}}};
  drop_deleted_rows(rows);
  // The remaining rows keep their order.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1]["id"], 3);
}

// Takes the rows by value so the caller's list stays unsorted. The sort is stable, so rows a
// comparator holds equal keep their input order, and a row without an id shows up as -1.
std::vector<int> ids_after_sort(std::vector<json> rows, bool (*less)(const json&, const json&)) {
  std::stable_sort(rows.begin(), rows.end(), less);
  std::vector<int> ids;
  for (const auto& r : rows) ids.push_back(r.value("id", -1));
  return ids;
}

TEST(LegacyRows, OrderCreatedComparator) {
  std::vector<json> rows = {
      {{"id", 1}, {"order", 1}, {"created_at", 100}},
      {{"id", 2}, {"order", 1}, {"created_at", 200}},
      {{"id", 3}, {"created_at", 5}},
      {{"id", 5}, {"order", 1}, {"created_at", 200}},
      {{"id", 4}, {"order", 1}, {"created_at", 200}},
      {{"order", 1}, {"created_at", 200}},
      {{"id", 6}, {"order", "0"}},
  };
  // Row 3 has no order and leads, then row 6, whose text "0" is read as a number. Among those with
  // order 1 the newer come first, and the four created at 200 are settled by id, the missing id
  // ahead of 2, 4 and 5. Row 1, created at 100, is last.
  EXPECT_EQ(ids_after_sort(rows, compare_rows_by_order_created),
            (std::vector<int>{3, 6, -1, 2, 4, 5, 1}));
}

TEST(LegacyRows, OrderTitleComparator) {
  std::vector<json> rows = {
      {{"id", 1}, {"order", 2}, {"title", "b"}},
      {{"id", 2}, {"order", 2}, {"title", "ab"}},
      {{"id", 3}, {"order", 2}, {"title", "a"}},
      {{"id", 4}, {"order", 2}},
      {{"id", 5}, {"title", "z"}},
  };
  // The result is the exact reverse of the input, so no row passes by keeping its place. A missing
  // order comes first, then within order 2 a missing title, "a", "ab" and "b".
  EXPECT_EQ(ids_after_sort(rows, compare_rows_by_order_title), (std::vector<int>{5, 4, 3, 2, 1}));
}

TEST(LegacyRows, KindAndFormat) {
  // Blanks around the kind are ignored but case is not: "Image" is unknown, and an unknown or
  // missing kind becomes a note.
  EXPECT_EQ(legacy_item_kind({{"klass", "Image"}}), ItemKind::Note);
  EXPECT_EQ(legacy_item_kind({{"klass", " image "}}), ItemKind::Image);
  EXPECT_EQ(legacy_item_kind({{"klass", "bookmark"}}), ItemKind::Bookmark);
  EXPECT_EQ(legacy_item_kind(json::object()), ItemKind::Note);

  struct Case {
    json format;
    std::optional<std::string> ext;
  };
  // Leading dots and blanks are dropped and letters lowered. The slash in "image/png", the nine
  // letters of "abcdefghi" and a value of nothing but dots each leave no extension. A number is
  // read as text.
  const Case cases[] = {
      {".PNG", "png"},
      {"..jpeg", "jpeg"},
      {"image/png", std::nullopt},
      {"abcdefghi", std::nullopt},
      {"...", std::nullopt},
      {7, "7"},
      {" webp ", "webp"},
      {nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(legacy_format_extension({{"format", c.format}}), c.ext) << c.format.dump();
  }
}

TEST(LegacyRows, TagNames) {
  struct Case {
    json row;
    std::vector<std::string> names;
  };
  // Text that parses as JSON is read by its type, other text is split at commas and semicolons. So
  // "2024" alone is a number without names and tags_flat takes over, while "2024, travel" is split
  // and loses just the numeric piece. In an array object "title" goes before "name" even when it
  // is not a string, which leaves the third case empty.
  const Case cases[] = {
      {{{"tags", "#art, design; #mood"}}, {"art", "design", "mood"}},
      {{{"tags", R"(["a", {"title": "b"}, {"name": "c"}, 5])"}}, {"a", "b", "c"}},
      {{{"tags", R"([{"title": 1, "name": "x"}])"}}, {}},
      {{{"tags", "2024, travel"}}, {"travel"}},
      {{{"tags", "2024"}, {"tags_flat", "flat"}}, {"flat"}},
      {{{"tags", "\"one;two\""}}, {"one", "two"}},
      {{{"tags", "{\"a\":1}"}, {"tags_flat", "x,,y"}}, {"x", "y"}},
      {{{"tags", "  ## spaced  ,#"}}, {"spaced"}},
      {{{"tags", 42}}, {}},
      {json::object(), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(legacy_tags(c.row), c.names) << c.row.dump();
}

TEST(LegacyRows, TagsFromNames) {
  auto r = tags_from_names({"Art", "art ", "", "ART"});
  ASSERT_EQ(r.tags.size(), 1u);
  EXPECT_EQ(r.tags[0].title, "Art");
  EXPECT_EQ(r.tags[0].color, "E8C547");
  EXPECT_EQ(r.tags[0].order, 0.0);
  // There is one id per input name, in the same positions, so a caller can map names to tags.
  // Names equal but for case and outer blanks share a tag; an empty name keeps its place without
  // an id.
  ASSERT_EQ(r.ids.size(), 4u);
  EXPECT_EQ(r.ids[0], r.tags[0].id);
  EXPECT_EQ(r.ids[1], r.tags[0].id);
  EXPECT_EQ(r.ids[2], std::nullopt);
  EXPECT_EQ(r.ids[3], r.tags[0].id);

  std::vector<std::string> nine;
  // Nine names are enough to see the colours repeat: tag 8 has the colour of the first tag again.
  for (int i = 0; i < 9; ++i) nine.push_back("t" + std::to_string(i));
  auto many = tags_from_names(nine);
  ASSERT_EQ(many.tags.size(), 9u);
  EXPECT_EQ(many.tags[1].color, "D4A5E8");
  EXPECT_EQ(many.tags[8].color, "E8C547");
  EXPECT_EQ(many.tags[8].order, 8.0);
  EXPECT_NE(many.tags[0].id, many.tags[1].id);
}

TEST(LegacyRows, BoardFromRow) {
  struct Case {
    json favorite;
    bool expected;
  };
  // Numbers count as true unless zero. Text is trimmed and then has to be "1" or "true" in lower
  // case, so "TRUE" and "yes" are false.
  const Case cases[] = {{"TRUE", false}, {" 1 ", true},  {"true", true},   {2, true},
                        {true, true},    {"yes", false}, {nullptr, false}, {0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(board_from_legacy_row({{"favorite", c.favorite}}, "F").favorite, c.expected)
        << c.favorite.dump();
  }
  Board b = board_from_legacy_row({{"title", "  "}, {"created_at", 1700000000}}, "Moodboard 3");
  // The second argument is the title for rows whose own is blank or missing. A usable title keeps
  // its padding, as " T " below shows.
  EXPECT_EQ(b.title, "Moodboard 3");
  EXPECT_EQ(b.createdAt, 1700000000000);
  EXPECT_EQ(b.updatedAt, 1700000000000);
  EXPECT_TRUE(b.tags.empty());
  EXPECT_FALSE(b.in_trash());
  Board u = board_from_legacy_row({{"title", " T "}, {"updated_at", "2024-03-05"}}, "x");
  EXPECT_EQ(u.title, " T ");
  EXPECT_EQ(u.updatedAt, 1709596800000);
}

TEST(LegacyRows, ItemFromRow) {
  Id board = Id::random();
  // The last argument becomes the item's order. A bookmark without a title takes url_title, and
  // its url is trimmed, unlike titles.
  Item bm = item_from_legacy_row({{"klass", "bookmark"},
                                  {"url_title", "Page"},
                                  {"url", "  https://x.y  "},
                                  {"created_at", 1700000000}},
                                 board, 4);
  EXPECT_EQ(bm.kind, ItemKind::Bookmark);
  EXPECT_EQ(bm.title, "Page");
  EXPECT_EQ(bm.url, "https://x.y");
  EXPECT_EQ(bm.order, 4.0);
  EXPECT_EQ(bm.board, board);
  EXPECT_EQ(bm.updatedAt, bm.createdAt);
  EXPECT_EQ(bm.createdAt, 1700000000000);

  Item img =
      item_from_legacy_row({{"klass", "image"}, {"url_title", "Page"}, {"title", " t "}}, board, 0);
  EXPECT_EQ(img.title, " t ");
  // url_title is not used for an image, which stays untitled.
  Item img2 = item_from_legacy_row({{"klass", "image"}, {"url_title", "Page"}}, board, 0);
  EXPECT_EQ(img2.title, "");

  // A row without dates gets the current time. The clock may move on before the item is built,
  // hence the comparison with "at least" below.
  int64_t before = now_ms();
  Item note = item_from_legacy_row(
      {{"text", "<p>Hello <b>you</b></p><p>there</p>"}, {"brief", " b "}}, board, 1);
  EXPECT_EQ(note.kind, ItemKind::Note);
  EXPECT_EQ(note.text, "Hello **you**\n\nthere");
  EXPECT_EQ(note.brief, " b ");
  EXPECT_GE(note.createdAt, before);
  // Equal values show that the creation time is reused instead of the clock being read a second
  // time.
  EXPECT_EQ(note.updatedAt, note.createdAt);

  // An entity and an img tag do not make the text HTML. It is kept as it stands, with the entity
  // undecoded and the CRLF in place.
  Item plain = item_from_legacy_row({{"text", "a &amp; b\r\n<img>"}}, board, 1);
  EXPECT_EQ(plain.text, "a &amp; b\r\n<img>");
}

}  // namespace
