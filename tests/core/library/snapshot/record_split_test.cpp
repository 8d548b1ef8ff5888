#include "tessarine/library/snapshot/record_split.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tessarine/library/snapshot/snapshot.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using snapshot::find_records;
using snapshot::RecordSpan;

namespace {

// Wherever a range ends (two ranges cut at every byte, a range of one byte at every byte),
// `text` is cut as one range cuts it. The ranges run one after another on this thread (no
// thread can be had for them), so that thousands of cuts take no thousands of threads.
void expect_same_cut_in_ranges(const std::string& text) {
  const ThreadStart no_thread = [](std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  const std::vector<RecordSpan> whole = snapshot::find_records(text, 1);
  for (size_t at = 1; at < text.size(); ++at) {
    ASSERT_EQ(snapshot::find_records_in_ranges(text, {at}, &no_thread), whole)
        << "cut at " << at << ": " << text;
    ASSERT_EQ(snapshot::find_records_in_ranges(text, {at - 1, at}, &no_thread), whole)
        << "one byte at " << at - 1 << ": " << text;
  }
}

// Texts whose strings hold what looks like structure and escapes, the kind a range edge can
// fall into the middle of.
Snapshot tricky_snapshot() {
  Snapshot snap;
  snap.root = "/li\"brary\\";
  Board board = Board::create("b\\\"],[\"boards\":[");
  snap.boards.push_back({store::board_rel_path(board.id), Stamp{1, 2}, Cow<Board>(board)});
  const std::string texts[] = {
      "],[\"boards/x\",{\"len\":1},{}],[",
      "\\",
      "\\\\",
      "\\\"",
      "\"",
      "a\\\\\\\"b",
      "\"items\":[[",
      "{\"root\":\"",
      "ends in a backslash \\",
      "\x01\x1f tab\t",
  };
  for (size_t i = 0; i < 20; ++i) {
    Item item = Item::create(board.id, ItemKind::Note);
    item.title = texts[i % std::size(texts)];
    item.text = texts[(i + 3) % std::size(texts)] + texts[(i + 7) % std::size(texts)];
    item.brief = texts[(i + 5) % std::size(texts)];
    snap.items.push_back(
        {store::item_rel_path(board.id, item.id), Stamp{i, u128(i) << 70}, Cow<Item>(item)});
  }
  return snap;
}

// The text of one record as the whole file writes it.
std::string record_text(const Snapshot& whole, size_t item) {
  Snapshot one;
  one.root = whole.root;
  one.items.push_back(whole.items[item]);
  const std::string text = *snapshot::snapshot_json(one);
  const size_t from = text.find(",\"items\":[") + 10;
  return text.substr(from, text.size() - 2 - from);
}

}  // namespace

TEST(RecordSplit, FindsEachRecordOfTheWrittenFileWhereverTheRangesEnd) {
  const Snapshot snap = tricky_snapshot();
  const std::string text = *snapshot::snapshot_json(snap);
  const std::vector<RecordSpan> spans = find_records(text, 1);
  ASSERT_EQ(spans.size(), 1 + snap.items.size());
  EXPECT_FALSE(spans[0].item);
  size_t from = 0;
  for (size_t i = 0; i < snap.items.size(); ++i) {
    const std::string want = record_text(snap, i);
    from = text.find(want, from);
    ASSERT_NE(from, std::string::npos) << i;
    EXPECT_EQ(spans[1 + i], (RecordSpan{from, from + want.size(), true})) << i;
  }
  expect_same_cut_in_ranges(text);
  EXPECT_EQ(find_records(text, 7), spans) << "in ranges on threads of their own";
}

TEST(RecordSplit, AnyLayoutIsCutAsOneRangeCutsIt) {
  // Columns: the text; the records one range finds in it (begin, end, in "items").
  struct Case {
    std::string text;
    std::vector<RecordSpan> records;
  } cases[] = {
      {"", {}},
      {R"({"root":"/","boards":[],"items":[]})", {}},
      // White space around records is not theirs.
      {"{ \"items\" : [ [1] ,\n\t[2]\r ] , \"boards\" : [ [3] ] }",
       {{14, 17, true}, {21, 24, true}, {43, 46, false}}},
      // The array form: root, boards, items.
      {R"(["/",[[1]],[[2],[3]]])", {{6, 9, false}, {12, 15, true}, {16, 19, true}}},
      // A key spelled with an escape is not recognised; its list is read with the rest.
      {R"({"\u0069tems":[[1]],"boards":[[2]]})", {{30, 33, false}}},
      // A quote after an even run of backslashes ends the string; after an odd one it is text.
      {R"({"root":"\\","items":[[1]],"x":"\"],[","boards":[[2]]})",
       {{22, 25, true}, {49, 52, false}}},
      // Faults: the cut is a hint that the strict read then refuses.
      {R"({"items":[,,[1],}],"boards":[[2])", {{12, 15, true}, {16, 16, true}}},
      {R"({"items":[[1])", {}},
      {R"({"items":["unclosed)", {}},
      {R"(]]"items":[[1]])", {}},
      // A quote after a backslash outside a string begins none.
      {R"(\"{"items":[[1]]})", {{12, 15, true}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_records(c.text, 1), c.records) << c.text;
    expect_same_cut_in_ranges(c.text);
  }
}

TEST(RecordSplit, RandomTextsAreCutAlikeInAnyNumberOfRanges) {
  // Pieces of structure, strings, escapes and the two keys, in random order: what a damaged or
  // hostile file may hold.
  const std::string pieces[] = {"{", "}", "[",         "]",          ",",     ":",    "\"",  "\\",
                                " ", "1", "\"items\"", "\"boards\"", "\"x\"", "\\\\", "\\\""};
  std::mt19937 random(23);
  for (int round = 0; round < 400; ++round) {
    std::string text = round % 2 ? R"({"items":[)" : "";
    const size_t length = random() % 40;
    for (size_t i = 0; i < length; ++i) text += pieces[random() % std::size(pieces)];
    expect_same_cut_in_ranges(text);
  }
}
