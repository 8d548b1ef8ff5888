#pragma once
// A file's stamp, and the stamps of a library's files by relative path held so that a copy is
// cheap: the entries live in a fixed number of shards, each a hash map held by a shared
// pointer. Copying the map copies the shard handles only and a change unshares the one shard it
// touches, so a library of a quarter of a million files can be handed to another thread (a
// snapshot write, a reopen, an import) without a pause on the thread that copies it.
//
// The interface follows std::unordered_map where the library uses it. Iteration is read-only
// and its order unspecified; write through `operator[]`, `insert_or_assign`, `erase` and
// `erase_if`.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tessarine/base/parallel.hpp"

namespace tessarine {

using u128 = unsigned __int128;

// A file's size and modification time as last read or written: the file is taken to be
// unchanged while both stay the same.
struct Stamp {
  uint64_t len = 0;
  u128 mtime_ns = 0;
  friend bool operator==(const Stamp&, const Stamp&) = default;
};

class StampMap {
  using Shard = std::unordered_map<std::string, Stamp>;

 public:
  using key_type = std::string;
  using mapped_type = Stamp;
  using value_type = Shard::value_type;
  using size_type = size_t;
  static constexpr size_t kShards = 256;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = StampMap::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    const_iterator() = default;
    reference operator*() const { return *at_; }
    pointer operator->() const { return &*at_; }
    const_iterator& operator++() {
      ++at_;
      settle();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.shard_ == b.shard_ && (a.shard_ == kShards || a.at_ == b.at_);
    }

   private:
    friend class StampMap;
    const_iterator(const StampMap* map, size_t shard, Shard::const_iterator at)
        : map_(map), shard_(shard), at_(at) {}
    // From the start of `shard` on, the first entry, or the end.
    static const_iterator first_from(const StampMap* map, size_t shard) {
      const_iterator it(map, shard, {});
      it.enter();
      return it;
    }
    void enter() {
      for (; shard_ < kShards; ++shard_) {
        const auto& s = map_->shards_[shard_];
        if (s && !s->empty()) {
          at_ = s->begin();
          return;
        }
      }
      at_ = {};
    }
    // Past the end of a shard, on to the next one that holds entries.
    void settle() {
      if (at_ != map_->shards_[shard_]->end()) return;
      ++shard_;
      enter();
    }
    const StampMap* map_ = nullptr;
    size_t shard_ = kShards;
    Shard::const_iterator at_{};
  };
  using iterator = const_iterator;

  StampMap() = default;
  StampMap(std::initializer_list<value_type> entries) {
    for (const auto& [key, stamp] : entries) insert_or_assign(key, stamp);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() {
    for (auto& s : shards_) s.reset();
    size_ = 0;
  }
  // Room for about `count` entries in all, spread over the shards.
  void reserve(size_t count) {
    const size_t per_shard = count / kShards + 1;
    for (size_t s = 0; s < kShards; ++s) own(s).reserve(per_shard);
  }

  const_iterator begin() const { return const_iterator::first_from(this, 0); }
  const_iterator end() const { return const_iterator(); }

  const_iterator find(const std::string& key) const {
    const size_t s = shard_of(key);
    if (!shards_[s]) return end();
    auto at = shards_[s]->find(key);
    return at == shards_[s]->end() ? end() : const_iterator(this, s, at);
  }
  size_t count(const std::string& key) const { return find(key) == end() ? 0 : 1; }
  bool contains(const std::string& key) const { return find(key) != end(); }
  const Stamp& at(const std::string& key) const {
    auto it = find(key);
    if (it == end()) throw std::out_of_range("StampMap::at");
    return it->second;
  }

  Stamp& operator[](const std::string& key) {
    Shard& shard = own(shard_of(key));
    auto [at, added] = shard.try_emplace(key);
    if (added) ++size_;
    return at->second;
  }
  void insert_or_assign(std::string key, const Stamp& stamp) {
    Shard& shard = own(shard_of(key));
    if (shard.insert_or_assign(std::move(key), stamp).second) ++size_;
  }
  size_t erase(const std::string& key) {
    const size_t s = shard_of(key);
    // Looked up first, so that erasing what is not there unshares nothing.
    if (!shards_[s] || !shards_[s]->contains(key)) return 0;
    own(s).erase(key);
    --size_;
    return 1;
  }
  // Erases the entries `pred` holds true for; returns how many.
  template <typename Pred>
  friend size_t erase_if(StampMap& map, Pred pred) {
    size_t erased = 0;
    for (size_t s = 0; s < kShards; ++s) {
      if (!map.shards_[s]) continue;
      bool any = false;
      for (const auto& entry : *map.shards_[s]) {
        if (pred(entry)) {
          any = true;
          break;
        }
      }
      if (any) erased += std::erase_if(map.own(s), pred);
    }
    map.size_ -= erased;
    return erased;
  }

  // Inserts or assigns every entry as insert_or_assign would, one after the other, with the
  // shards filled on up to `threads` threads at once: for a large map made in one go.
  void insert_or_assign_all(std::vector<std::pair<std::string, Stamp>> entries, size_t threads) {
    const size_t n = entries.size();
    threads = std::clamp<size_t>(threads, 1, kShards);
    // Hashing the keys is most of the work: it is split too.
    std::vector<uint8_t> shard(n);
    parallel_for(threads, [&](size_t t) {
      for (size_t i = n * t / threads; i < n * (t + 1) / threads; ++i)
        shard[i] = static_cast<uint8_t>(shard_of(entries[i].first));
    });
    std::vector<size_t> begin(kShards + 1, 0);
    for (size_t i = 0; i < n; ++i) ++begin[shard[i] + 1];
    for (size_t s = 0; s < kShards; ++s) begin[s + 1] += begin[s];
    std::vector<size_t> order(n);
    std::vector<size_t> next(begin.begin(), begin.end() - 1);
    for (size_t i = 0; i < n; ++i) order[next[shard[i]]++] = i;
    std::vector<size_t> added(threads, 0);
    // Each thread owns whole shards: no two threads touch one.
    parallel_for(threads, [&](size_t t) {
      for (size_t s = t; s < kShards; s += threads) {
        if (begin[s] == begin[s + 1]) continue;
        Shard& into = own(s);
        into.reserve(into.size() + (begin[s + 1] - begin[s]));
        for (size_t k = begin[s]; k < begin[s + 1]; ++k) {
          auto& [key, stamp] = entries[order[k]];
          if (into.insert_or_assign(std::move(key), stamp).second) ++added[t];
        }
      }
    });
    for (size_t a : added) size_ += a;
  }

  friend bool operator==(const StampMap& a, const StampMap& b) {
    if (a.size_ != b.size_) return false;
    for (size_t s = 0; s < kShards; ++s) {
      if (a.shards_[s] == b.shards_[s]) continue;
      const bool a_empty = !a.shards_[s] || a.shards_[s]->empty();
      const bool b_empty = !b.shards_[s] || b.shards_[s]->empty();
      if (a_empty != b_empty) return false;
      if (!a_empty && *a.shards_[s] != *b.shards_[s]) return false;
    }
    return true;
  }

 private:
  static size_t shard_of(const std::string& key) {
    return static_cast<size_t>(std::hash<std::string>{}(key) >> 24) & (kShards - 1);
  }
  // The shard, made this map's own (created, or copied when another map shares it).
  Shard& own(size_t s) {
    auto& shard = shards_[s];
    if (!shard) {
      shard = std::make_shared<Shard>();
    } else if (shard.use_count() != 1) {
      shard = std::make_shared<Shard>(*shard);
    }
    return *shard;
  }

  std::array<std::shared_ptr<Shard>, kShards> shards_{};
  size_t size_ = 0;
};

}  // namespace tessarine
