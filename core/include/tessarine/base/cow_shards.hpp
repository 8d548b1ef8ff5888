#pragma once
// The shards of a copy-on-write map: a fixed number of tables, each held by a shared pointer.
// Copying copies the handles only; a change unshares the one shard it touches. The maps of
// records and of file stamps keep their entries this way, so a library of any size is handed to
// another thread (a snapshot write, a reopen, an import) for a few hundred pointer copies.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "tessarine/base/parallel.hpp"

namespace tessarine {

template <typename Shard, size_t N = 256>
class CowShards {
 public:
  static constexpr size_t kCount = N;

  // The shard, or null when it was never written.
  const Shard* get(size_t s) const { return shards_[s].get(); }
  // The shard as `own` left it, for what was found after `own`: no check, no copy.
  Shard* owned(size_t s) { return shards_[s].get(); }
  // True when both hold the very same shard (no comparison of contents).
  bool same(size_t s, const CowShards& other) const { return shards_[s] == other.shards_[s]; }
  void clear() {
    for (auto& s : shards_) s.reset();
  }

  // The shard, made this holder's own: created, or copied when another holder shares it.
  Shard& own(size_t s) {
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

  // For a large map made in one go: the `n` entries grouped by `shard_of(i)` (each group in
  // the entries' order), and `fill(thread, shard, indices)` called once for every shard that
  // gets entries, with the shard made this holder's own. Whole shards are spread over up to
  // `threads` threads, so no two threads touch one.
  template <typename ShardOf, typename Fill>
  void fill_on_threads(size_t n, ShardOf&& shard_of, Fill&& fill, size_t threads) {
    std::vector<uint32_t> shard(n);
    std::vector<size_t> begin(N + 1, 0);
    for (size_t i = 0; i < n; ++i) {
      shard[i] = static_cast<uint32_t>(shard_of(i));
      ++begin[shard[i] + 1];
    }
    for (size_t s = 0; s < N; ++s) begin[s + 1] += begin[s];
    std::vector<size_t> order(n);
    std::vector<size_t> next(begin.begin(), begin.end() - 1);
    for (size_t i = 0; i < n; ++i) order[next[shard[i]]++] = i;
    threads = std::clamp<size_t>(threads, 1, N);
    parallel_for(threads, [&](size_t t) {
      for (size_t s = t; s < N; s += threads) {
        if (begin[s] == begin[s + 1]) continue;
        fill(t, own(s), std::span<const size_t>(order.data() + begin[s], begin[s + 1] - begin[s]));
      }
    });
  }

 private:
  std::array<std::shared_ptr<Shard>, N> shards_{};
};

}  // namespace tessarine
