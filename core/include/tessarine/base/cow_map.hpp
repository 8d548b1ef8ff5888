#pragma once
// A map from ids to copy-on-write records whose copies share structure: the entries live in a
// fixed number of shards, each a small hash table held by a shared pointer. Copying the map
// copies the shard handles only; a change unshares the one shard it touches. So a copy of a
// library of any size, or a before-image of it, costs a few hundred pointer copies, and the
// records that changed since can be found by looking only at the shards that are no longer
// shared.
//
// The interface follows std::unordered_map where it matters. Iteration is read-only (write
// through `at`, `find`, `operator[]`, `insert_or_assign` or `erase`), so that a read-only loop
// over a non-const map never unshares anything. Iteration order is unspecified.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "tessarine/base/cow.hpp"
#include "tessarine/base/id.hpp"
#include "tessarine/base/parallel.hpp"

namespace tessarine {

template <typename T>
class CowMap {
 public:
  using key_type = Id;
  using mapped_type = Cow<T>;
  using value_type = std::pair<Id, Cow<T>>;
  using size_type = size_t;
  static constexpr size_t kShards = 256;

 private:
  // Entries in a dense vector, found through an open-addressing table of entry numbers + 1.
  struct Shard {
    std::vector<value_type> entries;
    std::vector<uint32_t> table;  // size a power of two, or empty; 0 marks a free slot

    size_t mask() const { return table.size() - 1; }

    size_t find(const Id& id, uint64_t h) const {
      if (table.empty()) return npos;
      for (size_t s = h & mask();; s = (s + 1) & mask()) {
        uint32_t e = table[s];
        if (e == 0) return npos;
        if (entries[e - 1].first == id) return e - 1;
      }
    }
    size_t slot_of_entry(size_t entry) const {
      for (size_t s = hash(entries[entry].first) & mask();; s = (s + 1) & mask())
        if (table[s] == entry + 1) return s;
    }
    void place(size_t entry, uint64_t h) {
      size_t s = h & mask();
      while (table[s] != 0) s = (s + 1) & mask();
      table[s] = static_cast<uint32_t>(entry + 1);
    }
    void grow_for(size_t count) {
      if (count * 2 <= table.size()) return;
      size_t n = 8;
      while (n < count * 2) n *= 2;
      table.assign(n, 0);
      for (size_t e = 0; e < entries.size(); ++e) place(e, hash(entries[e].first));
    }
    size_t insert(const Id& id, uint64_t h, Cow<T> value) {
      grow_for(entries.size() + 1);
      entries.emplace_back(id, std::move(value));
      place(entries.size() - 1, h);
      return entries.size() - 1;
    }
    // Linear probing without tombstones: later members of the probe run shift back.
    void erase(size_t entry) {
      size_t hole = slot_of_entry(entry);
      for (size_t j = (hole + 1) & mask(); table[j] != 0; j = (j + 1) & mask()) {
        size_t home = hash(entries[table[j] - 1].first) & mask();
        bool stays = hole < j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (stays) continue;
        table[hole] = table[j];
        hole = j;
      }
      table[hole] = 0;
      size_t last = entries.size() - 1;
      if (entry != last) {
        table[slot_of_entry(last)] = static_cast<uint32_t>(entry + 1);
        entries[entry] = std::move(entries[last]);
      }
      entries.pop_back();
    }
  };

  static constexpr size_t npos = static_cast<size_t>(-1);
  static uint64_t hash(const Id& id) { return IdHash{}(id); }
  static size_t shard_of(uint64_t h) { return static_cast<size_t>(h >> 56) & (kShards - 1); }

 public:
  class iterator;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = CowMap::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    const_iterator() = default;
    reference operator*() const { return map_->shards_[shard_]->entries[entry_]; }
    pointer operator->() const { return &**this; }
    const_iterator& operator++() {
      ++entry_;
      settle();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.shard_ == b.shard_ && a.entry_ == b.entry_;
    }

   private:
    friend class CowMap;
    const_iterator(const CowMap* map, size_t shard, size_t entry)
        : map_(map), shard_(shard), entry_(entry) {
      settle();
    }
    // Moves past the end of a shard (and past empty shards) to the next entry or the end.
    void settle() {
      while (shard_ < kShards) {
        const auto& s = map_->shards_[shard_];
        if (s && entry_ < s->entries.size()) return;
        ++shard_;
        entry_ = 0;
      }
      entry_ = 0;
    }
    const CowMap* map_ = nullptr;
    size_t shard_ = kShards;
    size_t entry_ = 0;
  };

  // Points into a shard that this map owns alone, so its entry may be changed.
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = CowMap::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = value_type*;
    using reference = value_type&;

    iterator() = default;
    reference operator*() const { return map_->shards_[shard_]->entries[entry_]; }
    pointer operator->() const { return &**this; }
    operator const_iterator() const { return const_iterator(map_, shard_, entry_); }
    friend bool operator==(const iterator& a, const iterator& b) {
      return a.shard_ == b.shard_ && a.entry_ == b.entry_;
    }
    friend bool operator==(const iterator& a, const const_iterator& b) {
      return const_iterator(a) == b;
    }

   private:
    friend class CowMap;
    iterator(CowMap* map, size_t shard, size_t entry) : map_(map), shard_(shard), entry_(entry) {}
    CowMap* map_ = nullptr;
    size_t shard_ = kShards;
    size_t entry_ = 0;
  };

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() {
    for (auto& s : shards_) s.reset();
    size_ = 0;
  }
  // Shards grow on their own; kept for the interface of the standard maps.
  void reserve(size_t) {}

  const_iterator begin() const { return const_iterator(this, 0, 0); }
  const_iterator end() const { return const_iterator(); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  const_iterator find(const Id& id) const {
    uint64_t h = hash(id);
    size_t s = shard_of(h);
    if (!shards_[s]) return end();
    size_t e = shards_[s]->find(id, h);
    return e == npos ? end() : const_iterator(this, s, e);
  }
  iterator find(const Id& id) {
    uint64_t h = hash(id);
    size_t s = shard_of(h);
    if (!shards_[s] || shards_[s]->find(id, h) == npos) return iterator(this, kShards, 0);
    Shard& shard = writable(s);
    return iterator(this, s, shard.find(id, h));
  }

  size_t count(const Id& id) const { return find(id) == end() ? 0 : 1; }
  bool contains(const Id& id) const { return count(id) == 1; }

  const Cow<T>& at(const Id& id) const {
    auto it = find(id);
    if (it == end()) throw std::out_of_range("CowMap::at");
    return it->second;
  }
  Cow<T>& at(const Id& id) {
    iterator it = find(id);
    if (it == end()) throw std::out_of_range("CowMap::at");
    return it->second;
  }
  Cow<T>& operator[](const Id& id) { return try_emplace(id).first->second; }

  // Inserts when the id is absent; the value is made only then.
  template <typename... Args>
  std::pair<iterator, bool> try_emplace(const Id& id, Args&&... args) {
    uint64_t h = hash(id);
    size_t s = shard_of(h);
    Shard& shard = writable(s);
    size_t e = shard.find(id, h);
    if (e != npos) return {iterator(this, s, e), false};
    e = shard.insert(id, h, Cow<T>(T(std::forward<Args>(args)...)));
    ++size_;
    return {iterator(this, s, e), true};
  }
  template <typename V>
  std::pair<iterator, bool> emplace(const Id& id, V&& value) {
    uint64_t h = hash(id);
    size_t s = shard_of(h);
    Shard& shard = writable(s);
    size_t e = shard.find(id, h);
    if (e != npos) return {iterator(this, s, e), false};
    e = shard.insert(id, h, Cow<T>(std::forward<V>(value)));
    ++size_;
    return {iterator(this, s, e), true};
  }
  std::pair<iterator, bool> insert(value_type value) {
    return emplace(value.first, std::move(value.second));
  }
  template <typename V>
  std::pair<iterator, bool> insert_or_assign(const Id& id, V&& value) {
    uint64_t h = hash(id);
    size_t s = shard_of(h);
    Shard& shard = writable(s);
    size_t e = shard.find(id, h);
    if (e != npos) {
      shard.entries[e].second = Cow<T>(std::forward<V>(value));
      return {iterator(this, s, e), false};
    }
    e = shard.insert(id, h, Cow<T>(std::forward<V>(value)));
    ++size_;
    return {iterator(this, s, e), true};
  }

  size_t erase(const Id& id) {
    iterator it = find(id);
    if (it == end()) return 0;
    erase(const_iterator(it));
    return 1;
  }
  // The iterator to the entry that follows; erasing while iterating visits every other entry
  // once.
  const_iterator erase(const_iterator pos) {
    Shard& shard = writable(pos.shard_);
    shard.erase(pos.entry_);
    --size_;
    return const_iterator(this, pos.shard_, pos.entry_);
  }
  template <typename Pred>
  friend size_t erase_if(CowMap& map, Pred pred) {
    size_t n = 0;
    for (auto it = map.begin(); it != map.end();) {
      if (pred(*it)) {
        it = map.erase(it);
        ++n;
      } else {
        ++it;
      }
    }
    return n;
  }

  // Inserts or assigns every entry as insert_or_assign would, one after the other, with the
  // shards filled on up to `threads` threads at once: for a large map made in one go.
  void insert_or_assign_all(std::vector<value_type> entries, size_t threads) {
    const size_t n = entries.size();
    std::vector<uint64_t> hashes(n);
    // The entries of each shard, in their order, through a counting sort.
    std::vector<size_t> begin(kShards + 1, 0);
    for (size_t i = 0; i < n; ++i) {
      hashes[i] = hash(entries[i].first);
      ++begin[shard_of(hashes[i]) + 1];
    }
    for (size_t s = 0; s < kShards; ++s) begin[s + 1] += begin[s];
    std::vector<size_t> order(n);
    std::vector<size_t> next(begin.begin(), begin.end() - 1);
    for (size_t i = 0; i < n; ++i) order[next[shard_of(hashes[i])]++] = i;
    threads = std::clamp<size_t>(threads, 1, kShards);
    std::vector<size_t> added(threads, 0);
    // Each thread owns whole shards: no two threads touch one.
    parallel_for(threads, [&](size_t t) {
      for (size_t s = t; s < kShards; s += threads) {
        if (begin[s] == begin[s + 1]) continue;
        Shard& shard = writable(s);
        for (size_t k = begin[s]; k < begin[s + 1]; ++k) {
          value_type& entry = entries[order[k]];
          const uint64_t h = hashes[order[k]];
          const size_t e = shard.find(entry.first, h);
          if (e != npos) {
            shard.entries[e].second = std::move(entry.second);
          } else {
            shard.insert(entry.first, h, std::move(entry.second));
            ++added[t];
          }
        }
      }
    });
    for (size_t a : added) size_ += a;
  }

  // Calls `f` with the entries of each non-empty shard as one contiguous span, for loops that
  // look ahead (to prefetch) while they read.
  template <typename F>
  void for_each_shard(F&& f) const {
    for (const auto& shard : shards_)
      if (shard && !shard->entries.empty()) f(std::span<const value_type>(shard->entries));
  }

  // Calls `f` with every entry of this map that lies in a shard it does not share with
  // `other`: after a copy, exactly the entries that may have changed since.
  template <typename F>
  void for_each_unshared(const CowMap& other, F&& f) const {
    for (size_t s = 0; s < kShards; ++s) {
      if (!shards_[s] || shards_[s] == other.shards_[s]) continue;
      for (const value_type& entry : shards_[s]->entries) f(entry);
    }
  }

 private:
  Shard& writable(size_t s) {
    std::shared_ptr<Shard>& p = shards_[s];
    if (!p) {
      p = std::make_shared<Shard>();
    } else if (p.use_count() != 1) {
      p = std::make_shared<Shard>(*p);
    } else {
      // Pairs with the release of the last other owner, whose reads are then complete.
      std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *p;
  }

  std::array<std::shared_ptr<Shard>, kShards> shards_{};
  size_t size_ = 0;
};

}  // namespace tessarine
