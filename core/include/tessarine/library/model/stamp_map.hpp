#pragma once
// A file's stamp, and the stamps of a library's files by relative path held so that a copy is
// cheap and a quarter of a million of them stay small. The paths of board and item files, which
// are nearly all of them, are kept as the ids they name ("boards/{board}/board.json",
// "boards/{board}/items/{item}.json", the ids in their written form), with the stamp packed
// beside them in the flat tables of copy-on-write shards: no string and no heap node per file.
// Any other path is kept as it is, in a table of its own. A path is made again from its ids
// byte for byte, so what callers see is the map of paths they put in.
//
// Copying the map copies the shard handles only and a change unshares the one shard it touches,
// so a library can be handed to another thread (a snapshot write, a reopen, an import) without
// a pause on the thread that copies it.
//
// The interface follows std::unordered_map where the library uses it, with entries of
// (path, stamp) made on reading: iteration is read-only, its order unspecified, and an entry read
// through an iterator lives as long as the iterator stays where it is. Write through
// `operator[]` (assigning a stamp), `insert_or_assign`, `erase` and `erase_if`.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tessarine/base/cow_shards.hpp"
#include "tessarine/base/flat_table.hpp"
#include "tessarine/base/id.hpp"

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
 public:
  using key_type = std::string;
  using mapped_type = Stamp;
  using value_type = std::pair<std::string, Stamp>;
  using size_type = size_t;
  static constexpr size_t kShards = 256;

 private:
  // The path of a board file (item nil) or an item file, by its ids.
  struct FileKey {
    Id board;
    Id item;
    bool is_item = false;
    friend bool operator==(const FileKey&, const FileKey&) = default;
  };
  struct FileKeyHash {
    uint64_t operator()(const FileKey& k) const {
      return (IdHash{}(k.item) * 0x9E3779B97F4A7C15ull) ^ IdHash {}(k.board) ^ uint64_t(k.is_item);
    }
  };
  // The stamp without the alignment of its 128-bit time, which would pad every entry.
  struct Packed {
    uint64_t len = 0, mtime_lo = 0, mtime_hi = 0;
    Packed() = default;
    explicit Packed(const Stamp& s)
        : len(s.len), mtime_lo(uint64_t(s.mtime_ns)), mtime_hi(uint64_t(s.mtime_ns >> 64)) {}
    Stamp stamp() const { return Stamp{len, (u128(mtime_hi) << 64) | mtime_lo}; }
    friend bool operator==(const Packed&, const Packed&) = default;
  };
  using Shard = FlatTable<FileKey, Packed, FileKeyHash>;
  using Others = std::unordered_map<std::string, Stamp>;
  static constexpr size_t npos = Shard::npos;
  static constexpr size_t kOthers = kShards;  // the iterator's place past the shards

  static size_t shard_of(uint64_t h) { return static_cast<size_t>(h >> 56) & (kShards - 1); }

  static constexpr std::string_view kBoards = "boards/";
  static constexpr std::string_view kBoardFile = "/board.json";
  static constexpr std::string_view kItems = "/items/";
  static constexpr std::string_view kJson = ".json";

  // The ids a path names when it is a board or item file path in exactly the form `path_of`
  // makes.
  static std::optional<FileKey> file_key(std::string_view path) {
    if (!path.starts_with(kBoards)) return std::nullopt;
    path.remove_prefix(kBoards.size());
    if (path.size() < 36) return std::nullopt;
    const std::optional<Id> board = Id::parse_written(path.substr(0, 36));
    if (!board) return std::nullopt;
    path.remove_prefix(36);
    if (path == kBoardFile) return FileKey{*board, Id{}, false};
    if (path.size() != kItems.size() + 36 + kJson.size() || !path.starts_with(kItems) ||
        !path.ends_with(kJson))
      return std::nullopt;
    const std::optional<Id> item = Id::parse_written(path.substr(kItems.size(), 36));
    if (!item) return std::nullopt;
    return FileKey{*board, *item, true};
  }
  static std::string path_of(const FileKey& k) {
    char id[36];
    std::string out;
    out.reserve(kBoards.size() + 36 + kItems.size() + 36 + kJson.size());
    out.append(kBoards);
    k.board.write(id);
    out.append(id, 36);
    if (!k.is_item) return out.append(kBoardFile);
    out.append(kItems);
    k.item.write(id);
    out.append(id, 36);
    return out.append(kJson);
  }

 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = StampMap::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    const_iterator() = default;
    reference operator*() const {
      if (!made_) {
        if (shard_ < kShards) {
          const auto& [key, packed] = map_->shards_.get(shard_)->entries[entry_];
          made_.emplace(path_of(key), packed.stamp());
        } else {
          made_.emplace(*other_);
        }
      }
      return *made_;
    }
    pointer operator->() const { return &**this; }
    const_iterator& operator++() {
      made_.reset();
      if (shard_ < kShards) {
        ++entry_;
      } else {
        ++other_;
      }
      settle();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    static constexpr size_t kEnd = kShards + 1;  // past the shards and the other paths
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      if (a.shard_ != b.shard_) return false;
      if (a.shard_ < kShards) return a.entry_ == b.entry_;
      return a.shard_ == kEnd || a.other_ == b.other_;
    }

   private:
    friend class StampMap;
    const_iterator(const StampMap* map, size_t shard, size_t entry)
        : map_(map), shard_(shard), entry_(entry) {
      settle();
    }
    const_iterator(const StampMap* map, Others::const_iterator other)
        : map_(map), shard_(kOthers), other_(other) {}
    // On to the next entry from here (past the end of shards, into the other paths), or the end.
    void settle() {
      const Others* others = map_->others_.get(0);
      while (shard_ < kShards) {
        const Shard* s = map_->shards_.get(shard_);
        if (s && entry_ < s->entries.size()) return;
        ++shard_;
        entry_ = 0;
        if (shard_ == kOthers && others) other_ = others->begin();
      }
      if (shard_ == kOthers && others && other_ != others->end()) return;
      shard_ = kEnd;
      entry_ = 0;
    }
    const StampMap* map_ = nullptr;
    size_t shard_ = kEnd;
    size_t entry_ = 0;
    Others::const_iterator other_{};
    mutable std::optional<value_type> made_;
  };
  using iterator = const_iterator;

  // What `operator[]` gives: assigning a stamp to it stores the stamp under the path.
  class StampRef {
   public:
    StampRef& operator=(const Stamp& stamp) {
      map_.insert_or_assign(key_, stamp);
      return *this;
    }
    operator Stamp() const { return map_.at(key_); }

   private:
    friend class StampMap;
    StampRef(StampMap& map, std::string key) : map_(map), key_(std::move(key)) {}
    StampMap& map_;
    std::string key_;
  };

  StampMap() = default;
  StampMap(std::initializer_list<value_type> entries) {
    for (const auto& [key, stamp] : entries) insert_or_assign(key, stamp);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() {
    shards_.clear();
    others_.clear();
    size_ = 0;
  }
  // Room for about `count` file paths in all, spread over the shards.
  void reserve(size_t count) {
    const size_t per_shard = count / kShards + 1;
    for (size_t s = 0; s < kShards; ++s) {
      Shard& shard = shards_.own(s);
      shard.reserve(shard.entries.size() + per_shard);
    }
  }

  const_iterator begin() const { return const_iterator(this, 0, 0); }
  const_iterator end() const { return const_iterator(); }

  const_iterator find(std::string_view path) const {
    if (const std::optional<FileKey> key = file_key(path)) {
      const uint64_t h = FileKeyHash{}(*key);
      const size_t s = shard_of(h);
      const Shard* shard = shards_.get(s);
      const size_t e = shard ? shard->find(*key, h) : npos;
      return e == npos ? end() : const_iterator(this, s, e);
    }
    const Others* others = others_.get(0);
    if (!others) return end();
    auto at = others->find(std::string(path));
    return at == others->end() ? end() : const_iterator(this, at);
  }
  size_t count(std::string_view path) const { return find(path) == end() ? 0 : 1; }
  bool contains(std::string_view path) const { return find(path) != end(); }
  Stamp at(std::string_view path) const {
    auto it = find(path);
    if (it == end()) throw std::out_of_range("StampMap::at");
    return it->second;
  }

  StampRef operator[](std::string path) { return StampRef(*this, std::move(path)); }
  void insert_or_assign(std::string path, const Stamp& stamp) {
    if (const std::optional<FileKey> key = file_key(path)) {
      const uint64_t h = FileKeyHash{}(*key);
      Shard& shard = shards_.own(shard_of(h));
      if (const size_t e = shard.find(*key, h); e != npos) {
        shard.entries[e].second = Packed(stamp);
      } else {
        shard.insert(*key, h, Packed(stamp));
        ++size_;
      }
      return;
    }
    if (others_.own(0).insert_or_assign(std::move(path), stamp).second) ++size_;
  }
  size_t erase(std::string_view path) {
    if (const std::optional<FileKey> key = file_key(path)) {
      const uint64_t h = FileKeyHash{}(*key);
      const size_t s = shard_of(h);
      // Looked up first, so that erasing what is not there unshares nothing.
      if (!shards_.get(s) || shards_.get(s)->find(*key, h) == npos) return 0;
      Shard& shard = shards_.own(s);
      shard.erase(shard.find(*key, h));
      --size_;
      return 1;
    }
    const std::string text(path);
    if (!others_.get(0) || !others_.get(0)->contains(text)) return 0;
    others_.own(0).erase(text);
    --size_;
    return 1;
  }
  // Erases the entries `pred` holds true for (given each as a (path, stamp) pair); returns how
  // many.
  template <typename Pred>
  friend size_t erase_if(StampMap& map, Pred pred) {
    size_t erased = 0;
    for (size_t s = 0; s < kShards; ++s) {
      const Shard* shard = map.shards_.get(s);
      if (!shard) continue;
      std::vector<size_t> doomed;
      for (size_t e = 0; e < shard->entries.size(); ++e) {
        const auto& [key, packed] = shard->entries[e];
        if (pred(value_type(path_of(key), packed.stamp()))) doomed.push_back(e);
      }
      if (doomed.empty()) continue;
      Shard& own = map.shards_.own(s);
      // From the back: erasing moves the last entry into the hole.
      for (auto e = doomed.rbegin(); e != doomed.rend(); ++e) own.erase(*e);
      erased += doomed.size();
    }
    const Others* others = map.others_.get(0);
    auto doomed = [&](const auto& e) { return pred(value_type(e.first, e.second)); };
    if (others && std::any_of(others->begin(), others->end(), doomed))
      erased += std::erase_if(map.others_.own(0), doomed);
    map.size_ -= erased;
    return erased;
  }

  // The stamp of a board's file ("boards/{board}/board.json", no item) or of an item's file
  // ("boards/{board}/items/{item}.json"), by the ids its path names.
  struct FileStamp {
    Id board;
    std::optional<Id> item;
    Stamp stamp;
  };
  // Inserts or assigns every file's stamp as insert_or_assign would with its path, one after the
  // other, with the shards filled on up to `threads` threads at once: for a large map made in
  // one go by a caller that knows the ids, so no path is made, read or freed.
  void insert_or_assign_files(const std::vector<FileStamp>& files, size_t threads) {
    auto key_of = [&files](size_t i) {
      const FileStamp& f = files[i];
      return FileKey{f.board, f.item.value_or(Id{}), f.item.has_value()};
    };
    std::vector<size_t> added(std::clamp<size_t>(threads, 1, kShards), 0);
    shards_.fill_on_threads(
        files.size(), [&](size_t i) { return shard_of(FileKeyHash{}(key_of(i))); },
        [&](size_t t, Shard& shard, std::span<const size_t> picked) {
          shard.reserve(shard.entries.size() + picked.size());
          for (size_t i : picked) {
            const FileKey key = key_of(i);
            const uint64_t h = FileKeyHash{}(key);
            if (const size_t e = shard.find(key, h); e != npos) {
              shard.entries[e].second = Packed(files[i].stamp);
            } else {
              shard.insert(key, h, Packed(files[i].stamp));
              ++added[t];
            }
          }
        },
        threads);
    for (size_t a : added) size_ += a;
  }

  // Calls `f(path)` for every path whose stamp differs between `a` and `b` or that only one of
  // them holds, each once, without looking into the shards both share.
  template <typename F>
  friend void for_each_difference(const StampMap& a, const StampMap& b, F&& f) {
    auto one_way = [&](const StampMap& from, const StampMap& to, bool changed_too) {
      for (size_t s = 0; s < kShards; ++s) {
        const Shard* here = from.shards_.get(s);
        if (!here || from.shards_.same(s, to.shards_)) continue;
        const Shard* there = to.shards_.get(s);
        for (const auto& [key, packed] : here->entries) {
          const size_t e = there ? there->find(key, FileKeyHash{}(key)) : npos;
          if (e == npos || (changed_too && !(there->entries[e].second == packed))) f(path_of(key));
        }
      }
      const Others* here = from.others_.get(0);
      const Others* there = to.others_.get(0);
      if (!here || from.others_.same(0, to.others_)) return;
      for (const auto& [path, stamp] : *here) {
        const auto at = there ? there->find(path) : here->end();
        if (!there || at == there->end() || (changed_too && !(at->second == stamp))) f(path);
      }
    };
    one_way(b, a, true);
    one_way(a, b, false);
  }

  friend bool operator==(const StampMap& a, const StampMap& b) {
    if (a.size_ != b.size_) return false;
    bool equal = true;
    for_each_difference(a, b, [&](const std::string&) { equal = false; });
    return equal;
  }

 private:
  CowShards<Shard, kShards> shards_;
  CowShards<Others, 1> others_;  // the paths in no form `file_key` reads
  size_t size_ = 0;
};

}  // namespace tessarine
