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
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "tessarine/base/cow.hpp"
#include "tessarine/base/cow_shards.hpp"
#include "tessarine/base/flat_table.hpp"
#include "tessarine/base/id.hpp"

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
  static uint64_t hash(const Id& id) { return IdHash{}(id); }
  using Shard = FlatTable<Id, Cow<T>, IdHash>;
  static constexpr size_t npos = Shard::npos;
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
    reference operator*() const { return map_->shards_.get(shard_)->entries[entry_]; }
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
        const Shard* s = map_->shards_.get(shard_);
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
    reference operator*() const { return map_->shards_.owned(shard_)->entries[entry_]; }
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
    shards_.clear();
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
    const Shard* shard = shards_.get(s);
    if (!shard) return end();
    size_t e = shard->find(id, h);
    return e == npos ? end() : const_iterator(this, s, e);
  }
  iterator find(const Id& id) {
    uint64_t h = hash(id);
    size_t s = shard_of(h);
    if (!shards_.get(s) || shards_.get(s)->find(id, h) == npos) return iterator(this, kShards, 0);
    Shard& shard = shards_.own(s);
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
    Shard& shard = shards_.own(s);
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
    Shard& shard = shards_.own(s);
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
    Shard& shard = shards_.own(s);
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
    Shard& shard = shards_.own(pos.shard_);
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
    std::vector<uint64_t> hashes(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) hashes[i] = hash(entries[i].first);
    std::vector<size_t> added(std::clamp<size_t>(threads, 1, kShards), 0);
    shards_.fill_on_threads(
        entries.size(), [&](size_t i) { return shard_of(hashes[i]); },
        [&](size_t t, Shard& shard, std::span<const size_t> indices) {
          for (size_t i : indices) {
            const size_t e = shard.find(entries[i].first, hashes[i]);
            if (e != npos) {
              shard.entries[e].second = std::move(entries[i].second);
            } else {
              shard.insert(entries[i].first, hashes[i], std::move(entries[i].second));
              ++added[t];
            }
          }
        },
        threads);
    for (size_t a : added) size_ += a;
  }

  // Calls `f` with the entries of each non-empty shard as one contiguous span, for loops that
  // look ahead (to prefetch) while they read.
  template <typename F>
  void for_each_shard(F&& f) const {
    for (size_t s = 0; s < kShards; ++s) {
      const Shard* shard = shards_.get(s);
      if (shard && !shard->entries.empty()) f(std::span<const value_type>(shard->entries));
    }
  }

  // Calls `f` with every entry of this map that lies in a shard it does not share with
  // `other`: after a copy, exactly the entries that may have changed since.
  template <typename F>
  void for_each_unshared(const CowMap& other, F&& f) const {
    for (size_t s = 0; s < kShards; ++s) {
      if (!shards_.get(s) || shards_.same(s, other.shards_)) continue;
      for (const value_type& entry : shards_.get(s)->entries) f(entry);
    }
  }

 private:
  CowShards<Shard, kShards> shards_;
  size_t size_ = 0;
};

}  // namespace tessarine
