#pragma once
// The keys the item orders compare, shared by the query and the lists kept from it.

#include <bit>
#include <cstdint>
#include <utility>

#include "tessarine/library/query/query.hpp"

namespace tessarine::query::sort_keys {

// Orders doubles totally: -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN.
inline int64_t total_order(double v) {
  auto bits = std::bit_cast<int64_t>(v);
  if (bits < 0) bits ^= INT64_MAX;
  return bits;
}

// Later times first, as an ascending key.
inline uint64_t newer_first(TimeMs t) { return ~(static_cast<uint64_t>(t) ^ (uint64_t{1} << 63)); }

// Earlier times first, as an ascending unsigned key.
inline uint64_t older_first(TimeMs t) { return static_cast<uint64_t>(t) ^ (uint64_t{1} << 63); }

// The ascending key of every order but the title order (whose key is the lower-cased display
// title).
inline std::pair<int64_t, uint64_t> numeric(const Item& item, SortOrder order) {
  switch (order) {
    case SortOrder::Custom:
      return {total_order(item.order), newer_first(item.createdAt)};
    case SortOrder::Newest:
      return {0, newer_first(item.createdAt)};
    case SortOrder::Oldest:
      return {0, older_first(item.createdAt)};
    case SortOrder::Kind:
      return {static_cast<int64_t>(item.kind), newer_first(item.createdAt)};
    case SortOrder::Title:
      break;
  }
  return {0, 0};
}

}  // namespace tessarine::query::sort_keys
