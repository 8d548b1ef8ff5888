#pragma once
// A hash table with no heap node per entry: the entries sit in one dense vector and are found
// through a table of entry numbers probed linearly. The shards of the copy-on-write maps are
// such tables, so a map of a quarter of a million records costs the records, a few bytes of table
// each and a few hundred vectors, and copying a shard is two vector copies.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tessarine {

// `Hash` gives a key's 64-bit hash; the low bits pick the slot, so a caller may use the high
// bits to pick the shard.
template <typename K, typename V, typename Hash>
struct FlatTable {
  using Entry = std::pair<K, V>;
  static constexpr size_t npos = static_cast<size_t>(-1);

  std::vector<Entry> entries;
  std::vector<uint32_t> table;  // size a power of two, or empty; entry number + 1, 0 when free

  // The number of the entry holding `key` (whose hash is `h`), or npos.
  size_t find(const K& key, uint64_t h) const {
    if (table.empty()) return npos;
    for (size_t s = h & mask();; s = (s + 1) & mask()) {
      const uint32_t e = table[s];
      if (e == 0) return npos;
      if (entries[e - 1].first == key) return e - 1;
    }
  }
  // Adds an entry for a key not held yet; its number.
  size_t insert(const K& key, uint64_t h, V value) {
    grow_for(entries.size() + 1);
    entries.emplace_back(key, std::move(value));
    place(entries.size() - 1, h);
    return entries.size() - 1;
  }
  // Linear probing without tombstones: later members of the probe run shift back, and the last
  // entry moves into the hole.
  void erase(size_t entry) {
    size_t hole = slot_of_entry(entry);
    for (size_t j = (hole + 1) & mask(); table[j] != 0; j = (j + 1) & mask()) {
      const size_t home = Hash{}(entries[table[j] - 1].first) & mask();
      const bool stays = hole < j ? (hole < home && home <= j) : (hole < home || home <= j);
      if (stays) continue;
      table[hole] = table[j];
      hole = j;
    }
    table[hole] = 0;
    const size_t last = entries.size() - 1;
    if (entry != last) {
      table[slot_of_entry(last)] = static_cast<uint32_t>(entry + 1);
      entries[entry] = std::move(entries[last]);
    }
    entries.pop_back();
  }
  // Room for `count` entries in all without growing again.
  void reserve(size_t count) {
    entries.reserve(count);
    grow_for(count);
  }

 private:
  size_t mask() const { return table.size() - 1; }
  size_t slot_of_entry(size_t entry) const {
    for (size_t s = Hash{}(entries[entry].first) & mask();; s = (s + 1) & mask())
      if (table[s] == entry + 1) return s;
  }
  void place(size_t entry, uint64_t h) {
    size_t s = h & mask();
    while (table[s] != 0) s = (s + 1) & mask();
    table[s] = static_cast<uint32_t>(entry + 1);
  }
  // At most half the slots in use, so probe runs stay short.
  void grow_for(size_t count) {
    if (count * 2 <= table.size()) return;
    size_t n = 8;
    while (n < count * 2) n *= 2;
    table.assign(n, 0);
    for (size_t e = 0; e < entries.size(); ++e) place(e, Hash{}(entries[e].first));
  }
};

}  // namespace tessarine
