/*
 * Checks CowMap against plain reference containers and checks that copies stay independent. Copies
 * share their storage until one side changes, so tests keep a copy from before a change and look
 * at it again afterwards. Record changes go through mut(), while reads use the const view. The
 * last test compares a bulk fill on several threads with single inserts.
 */
#include "tessarine/base/cow_map.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

using namespace tessarine;

namespace {

struct Rec {
  int value = 0;
};

using Map = CowMap<Rec>;

// Also checks the iteration itself: no id may come up twice, and the number visited must equal
// size().
std::map<Id, int> contents(const Map& m) {
  std::map<Id, int> out;
  for (const auto& [id, rec] : m) {
    EXPECT_FALSE(out.count(id)) << "visited twice";
    out[id] = rec->value;
  }
  EXPECT_EQ(out.size(), m.size());
  return out;
}

}  // namespace

TEST(CowMap, BehavesAsAMapUnderRandomOperations) {
  // The fixed seed repeats the same sequence of operations in each run.
  std::mt19937 rng(7);
  Map map;
  std::map<Id, int> want;
  std::vector<Id> known;
  for (int step = 0; step < 20000; ++step) {
    int op = static_cast<int>(rng() % 6);
    // Two times out of three an id seen earlier is used again, once there is one. Erased ids stay
    // in the list, so lookups and erasures of missing entries are covered too.
    Id id = (!known.empty() && rng() % 3) ? known[rng() % known.size()] : Id::random();
    int v = static_cast<int>(rng() % 1000);
    switch (op) {
      case 0: {
        // emplace keeps an existing value, so the reference changes only when something was
        // inserted.
        bool inserted = map.emplace(id, Rec{v}).second;
        EXPECT_EQ(inserted, !want.count(id));
        if (inserted) want[id] = v;
        known.push_back(id);
        break;
      }
      case 1:
        map.insert_or_assign(id, Rec{v});
        want[id] = v;
        known.push_back(id);
        break;
      case 2:
        EXPECT_EQ(map.erase(id), want.erase(id));
        break;
      case 3:
        if (want.count(id)) {
          map.at(id).mut().value = v;
          want[id] = v;
        } else {
          EXPECT_THROW(map.at(id), std::out_of_range);
        }
        break;
      case 4: {
        // The cast selects the const find, which covers read-only lookup apart from the changing
        // calls.
        auto it = static_cast<const Map&>(map).find(id);
        EXPECT_EQ(it != map.end(), want.count(id) == 1);
        if (it != map.end()) {
          EXPECT_EQ(it->second->value, want[id]);
        }
        break;
      }
      case 5:
        // The index operator creates a missing entry, so the id is present afterwards either way.
        map[id].mut().value = v;
        want[id] = v;
        known.push_back(id);
        break;
    }
    EXPECT_EQ(map.size(), want.size());
  }
  EXPECT_EQ(contents(map), want);
}

TEST(CowMap, ErasingWhileIteratingVisitsEveryOtherEntryOnce) {
  Map map;
  for (int i = 0; i < 3000; ++i) map.emplace(Id::random(), Rec{i});
  // Makes the map share its storage, so the erasures below also have to separate it from this
  // copy.
  Map before = map;
  std::set<int> seen;
  for (auto it = map.begin(); it != map.end();) {
    EXPECT_TRUE(seen.insert(it->second->value).second);
    // erase returns the next position, and stepping on from the erased one would be invalid. Of
    // the values 0 to 2999, the 1000 divisible by 3 go and 2000 remain; erase_if then removes the
    // 1000 with remainder 1.
    it = it->second->value % 3 == 0 ? map.erase(it) : std::next(it);
  }
  EXPECT_EQ(seen.size(), 3000u);
  EXPECT_EQ(map.size(), 2000u);
  EXPECT_EQ(erase_if(map, [](const auto& e) { return e.second->value % 3 == 1; }), 1000u);
  for (const auto& [id, rec] : map) EXPECT_EQ(rec->value % 3, 2);
  EXPECT_EQ(before.size(), 3000u);  // the copy kept everything
}

TEST(CowMap, CopiesShareUntilChangedAndTellWhatMayHaveChanged) {
  Map map;
  std::vector<Id> ids;
  for (int i = 0; i < 5000; ++i) {
    ids.push_back(Id::random());
    map.emplace(ids.back(), Rec{i});
  }
  const Map copy = map;
  size_t unshared = 0;
  // Right after copying everything is still shared, so nothing is visited.
  map.for_each_unshared(copy, [&](const auto&) { ++unshared; });
  EXPECT_EQ(unshared, 0u);

  map.at(ids[10]).mut().value = -1;
  Id added = Id::random();
  map.emplace(added, Rec{-2});
  map.erase(ids[20]);
  // Read-only access through a non-const map unshares nothing.
  for (const auto& [id, rec] : map) (void)rec;
  EXPECT_EQ(map.count(ids[30]), 1u);

  std::set<Id> visited;
  // Works by shard, so unchanged neighbours of a changed entry are visited as well; callers must
  // treat a visit as "may have changed". The erased id has no entry left to visit.
  map.for_each_unshared(copy, [&](const auto& e) { visited.insert(e.first); });
  EXPECT_TRUE(visited.count(ids[10]));
  EXPECT_TRUE(visited.count(added));
  EXPECT_LT(visited.size(), 200u);  // a few shards, not the map

  EXPECT_EQ(copy.at(ids[10])->value, 10);
  EXPECT_EQ(copy.count(added), 0u);
  EXPECT_EQ(copy.count(ids[20]), 1u);
  EXPECT_EQ(copy.size(), 5000u);
  // An untouched record is still the same object in both maps, not an equal copy.
  EXPECT_TRUE(copy.at(ids[30]).same(static_cast<const Map&>(map).at(ids[30])));
}

// Filling at once on several threads gives what inserting one by one gives, iteration order
// included, and leaves a copy taken before untouched.
TEST(CowMap, FillingAtOnceEqualsInsertingOneByOne) {
  std::mt19937 rng(3);
  std::vector<Id> ids;
  for (int i = 0; i < 3000; ++i) ids.push_back(Id::random());
  Map start;
  // Gives the fill existing entries to overwrite; picks can repeat, so there are at most 500.
  for (int i = 0; i < 500; ++i) start.insert_or_assign(ids[rng() % ids.size()], Rec{-i});
  std::vector<Map::value_type> entries;
  // 20000 entries over 3000 ids repeat each id almost seven times on average, so threads that lost
  // the input order would leave wrong values.
  for (int i = 0; i < 20000; ++i)  // ids repeat: the last value wins
    entries.emplace_back(ids[rng() % ids.size()], Cow<Rec>(Rec{i}));
  for (size_t threads : {1u, 3u, 8u}) {
    // All these maps share storage with start, so the fill must separate its own before writing.
    Map one_by_one = start, at_once = start;
    const Map before = start;
    for (const auto& [id, rec] : entries) one_by_one.insert_or_assign(id, rec);
    at_once.insert_or_assign_all(entries, threads);
    EXPECT_EQ(contents(at_once), contents(one_by_one));
    std::vector<Id> order_a, order_b;
    for (const auto& entry : at_once) order_a.push_back(entry.first);
    for (const auto& entry : one_by_one) order_b.push_back(entry.first);
    // Order is compared apart from contents, because contents() sorts by id and would hide a
    // difference.
    EXPECT_EQ(order_a, order_b);
    EXPECT_EQ(contents(before), contents(start));
  }
}
