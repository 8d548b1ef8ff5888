#include "tessarine/library/model/stamp_map.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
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

Id id_of(uint32_t n) {
  Id id;
  for (size_t i = 0; i < 4; ++i) id.bytes[12 + i] = uint8_t(n >> (8 * i));
  id.bytes[0] = 0xab;
  return id;
}
std::string id_text(uint32_t n) { return id_of(n).str(); }

// Paths of every kind the map keeps apart: board and item files as the library writes them,
// and others (conflict copies, names in another form, anything a folder may hold).
std::string some_path(std::mt19937& rng) {
  const std::string board = "boards/" + id_text(rng() % 4);
  const uint32_t n = rng() % 1500;
  switch (rng() % 8) {
    case 0:
      return board + "/board.json";
    case 1:
      return "boards/b/items/" + std::to_string(n) + ".json";
    case 2: {
      std::string upper = board + "/items/" + id_text(n) + ".json";
      for (char& c : upper) c = c == 'a' ? 'A' : c;  // the id in a form it is never written in
      return upper;
    }
    default:
      return board + "/items/" + id_text(n) + ".json";
  }
}

// The paths whose stamps differ between two states, as a plain map sees them.
std::set<std::string> differences(const std::map<std::string, uint64_t>& a,
                                  const std::map<std::string, uint64_t>& b) {
  std::set<std::string> out;
  for (const auto& [k, v] : a)
    if (!b.count(k) || b.at(k) != v) out.insert(k);
  for (const auto& [k, v] : b)
    if (!a.count(k)) out.insert(k);
  return out;
}

}  // namespace

// Every path comes back byte for byte as it was put in, and paths that differ in any byte are
// different entries, whichever of the map's two forms holds them.
TEST(StampMap, PathsComeBackAsTheyWent) {
  const std::string b = id_text(7), i = id_text(8);
  const std::vector<std::string> paths = {
      "boards/" + b + "/board.json",
      "boards/" + b + "/items/" + i + ".json",
      "boards/" + b + "/items/" + i + ".json.tmp",
      "boards/" + b + "/items/" + i + " 2.json",
      "boards/" + b + "/items/" + i,
      "boards/" + b + "/items/{" + i + "}.json",
      "boards/" + b + "/items/ABCDEF01-0000-0000-0000-000000000000.json",
      "boards/" + b + "/item/" + i + ".json",
      "boards/" + b + "/board.json/",
      "boards/" + b + "/",
      "boards/" + b,
      "boards/" + b + "x/board.json",
      "Boards/" + b + "/board.json",
      "boards//board.json",
      "library.json",
      "",
  };
  StampMap map;
  for (size_t n = 0; n < paths.size(); ++n) map[paths[n]] = Stamp{n, u128(n) << 70 | n};
  ASSERT_EQ(map.size(), paths.size());
  std::map<std::string, uint64_t> want;
  for (size_t n = 0; n < paths.size(); ++n) want[paths[n]] = n;
  EXPECT_EQ(contents(map), want);
  for (size_t n = 0; n < paths.size(); ++n) {
    SCOPED_TRACE(paths[n]);
    ASSERT_TRUE(map.contains(paths[n]));
    EXPECT_EQ(map.at(paths[n]), (Stamp{n, u128(n) << 70 | n}));
  }
  for (size_t n = 0; n < paths.size(); n += 2) EXPECT_EQ(map.erase(paths[n]), 1u);
  for (size_t n = 0; n < paths.size(); ++n) EXPECT_EQ(map.contains(paths[n]), n % 2 == 1);
}

// Copies taken along the way must keep what they held, whatever the original does after, and
// the original must behave as a plain map throughout.
TEST(StampMap, CopiesKeepTheirContentsWhileTheOriginalChanges) {
  std::mt19937 rng(11);
  StampMap map;
  std::map<std::string, uint64_t> want;
  std::vector<std::pair<StampMap, std::map<std::string, uint64_t>>> copies;
  for (int step = 0; step < 20000; ++step) {
    const std::string key = some_path(rng);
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
  for (const auto& [copy, held] : copies) {
    EXPECT_EQ(contents(copy), held);
    std::set<std::string> seen;
    for_each_difference(copy, map, [&](const std::string& path) {
      EXPECT_TRUE(seen.insert(path).second) << "told twice: " << path;
    });
    EXPECT_EQ(seen, differences(held, want));
    EXPECT_EQ(copy == map, held == want);
  }
}

TEST(StampMap, EraseIfAndEquality) {
  const std::string x = "boards/" + id_text(1), y = "boards/" + id_text(2);
  StampMap a = {{x + "/board.json", {1, 1}},
                {x + "/items/" + id_text(3) + ".json", {2, 2}},
                {x + "/items/odd.json", {2, 2}},
                {y + "/board.json", {3, 3}},
                {y + "x/odd", {4, 4}}};
  StampMap b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(erase_if(b, [&](const auto& e) { return e.first.starts_with(x + "/"); }), 3u);
  EXPECT_EQ(contents(b),
            (std::map<std::string, uint64_t>{{y + "/board.json", 3}, {y + "x/odd", 4}}));
  EXPECT_EQ(a.size(), 5u);
  EXPECT_NE(a, b);
  // Equal contents in shards that are not shared still compare equal.
  StampMap c;
  c[y + "/board.json"] = Stamp{3, 3};
  c[y + "x/odd"] = Stamp{4, 4};
  EXPECT_EQ(b, c);
  c[y + "/board.json"] = Stamp{3, 4};
  EXPECT_NE(b, c);
  EXPECT_THROW((void)c.at("missing"), std::out_of_range);
  EXPECT_EQ(b.erase("missing"), 0u);
}

// Filling with the files' ids at once on several threads gives what inserting their paths one
// by one gives (beside paths of every other kind already held), and leaves a copy taken before
// untouched.
TEST(StampMap, FillingFilesAtOnceEqualsInsertingPathsOneByOne) {
  std::mt19937 rng(5);
  StampMap start;
  for (int i = 0; i < 300; ++i) start.insert_or_assign(some_path(rng), {1});
  std::vector<StampMap::FileStamp> files;
  std::vector<std::string> paths;
  for (uint64_t i = 0; i < 10000; ++i) {  // files repeat: the last stamp wins
    const uint32_t board = rng() % 4, item = rng() % 1500;
    const bool is_item = rng() % 8 != 0;
    files.push_back({id_of(board), is_item ? std::optional(id_of(item)) : std::nullopt, {i, i}});
    paths.push_back("boards/" + id_text(board) +
                    (is_item ? "/items/" + id_text(item) + ".json" : "/board.json"));
  }
  for (size_t threads : {1u, 4u}) {
    StampMap one_by_one = start, at_once = start;
    const StampMap before = start;
    const auto copy = contents(start);
    for (size_t i = 0; i < files.size(); ++i) one_by_one.insert_or_assign(paths[i], files[i].stamp);
    at_once.insert_or_assign_files(files, threads);
    EXPECT_EQ(contents(at_once), contents(one_by_one));
    EXPECT_TRUE(at_once == one_by_one);
    EXPECT_EQ(contents(before), copy);
  }
}
