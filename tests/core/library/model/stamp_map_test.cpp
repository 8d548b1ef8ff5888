#include "tessarine/library/model/stamp_map.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

using namespace tessarine;

namespace {

std::map<std::string, uint64_t> contents(const StampMap& m) {
  std::map<std::string, uint64_t> out;
  for (const auto& [key, stamp] : m) {
    EXPECT_FALSE(out.count(key)) << "visited twice: " << key;
    out[key] = stamp.len;
  }
  EXPECT_EQ(out.size(), m.size());
  return out;
}

}  // namespace

// Copies taken along the way must keep what they held, whatever the original does after, and
// the original must behave as a plain map throughout.
TEST(StampMap, CopiesKeepTheirContentsWhileTheOriginalChanges) {
  std::mt19937 rng(11);
  StampMap map;
  std::map<std::string, uint64_t> want;
  std::vector<std::pair<StampMap, std::map<std::string, uint64_t>>> copies;
  for (int step = 0; step < 20000; ++step) {
    const std::string key = "boards/b/items/" + std::to_string(rng() % 3000) + ".json";
    const uint64_t len = rng() % 1000;
    switch (rng() % 6) {
      case 0:
      case 1:
        map[key] = Stamp{len, len};
        want[key] = len;
        break;
      case 2:
        map.insert_or_assign(key, Stamp{len, 0});
        want[key] = len;
        break;
      case 3:
        EXPECT_EQ(map.erase(key), want.erase(key));
        break;
      case 4: {
        auto it = map.find(key);
        ASSERT_EQ(it != map.end(), want.count(key) == 1);
        if (it != map.end()) {
          EXPECT_EQ(it->second.len, want[key]);
        }
        break;
      }
      default:
        if (step % 500 == 5) copies.emplace_back(map, want);
    }
  }
  EXPECT_EQ(contents(map), want);
  ASSERT_FALSE(copies.empty());
  for (const auto& [copy, held] : copies) EXPECT_EQ(contents(copy), held);
}

TEST(StampMap, EraseIfAndEquality) {
  StampMap a = {{"boards/x/board.json", {1, 1}},
                {"boards/x/items/1.json", {2, 2}},
                {"boards/y/board.json", {3, 3}}};
  StampMap b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(erase_if(b, [](const auto& e) { return e.first.starts_with("boards/x/"); }), 2u);
  EXPECT_EQ(contents(b), (std::map<std::string, uint64_t>{{"boards/y/board.json", 3}}));
  EXPECT_EQ(a.size(), 3u);
  EXPECT_NE(a, b);
  // Equal contents in shards that are not shared still compare equal.
  StampMap c;
  c["boards/y/board.json"] = Stamp{3, 3};
  EXPECT_EQ(b, c);
  c["boards/y/board.json"].mtime_ns = 4;
  EXPECT_NE(b, c);
  EXPECT_THROW((void)c.at("missing"), std::out_of_range);
  EXPECT_EQ(b.erase("missing"), 0u);
}

// Filling at once on several threads gives what inserting one by one gives, and leaves a copy
// taken before untouched.
TEST(StampMap, FillingAtOnceEqualsInsertingOneByOne) {
  std::mt19937 rng(5);
  StampMap start;
  for (int i = 0; i < 300; ++i) start.insert_or_assign("k" + std::to_string(rng() % 2000), {1});
  std::vector<std::pair<std::string, Stamp>> entries;
  for (uint64_t i = 0; i < 10000; ++i)  // keys repeat: the last stamp wins
    entries.emplace_back("k" + std::to_string(rng() % 2000), Stamp{i, i});
  for (size_t threads : {1u, 4u}) {
    StampMap one_by_one = start, at_once = start;
    const StampMap before = start;
    const auto copy = contents(start);
    for (const auto& [key, stamp] : entries) one_by_one.insert_or_assign(key, stamp);
    at_once.insert_or_assign_all(entries, threads);
    EXPECT_EQ(contents(at_once), contents(one_by_one));
    EXPECT_TRUE(at_once == one_by_one);
    EXPECT_EQ(contents(before), copy);
  }
}
