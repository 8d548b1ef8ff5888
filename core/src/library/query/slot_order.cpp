#include "slot_order.hpp"

#include <cstdint>
#include <cstring>
#include <string>

#include "sort_keys.hpp"
#include "tessarine/base/parallel.hpp"

namespace tessarine::query {

namespace {

// Below this many slots per thread a list is sorted on the calling thread alone.
constexpr size_t kSlotsPerSortThread = 32768;
constexpr size_t kMaxSortThreads = 8;

// The first eight bytes of a title key as a number that orders as the bytes do (a shorter key
// padded with zero bytes, so equal numbers still need the whole keys compared).
uint64_t title_prefix(const std::string& key) {
  unsigned char bytes[8] = {};
  std::memcpy(bytes, key.data(), std::min<size_t>(key.size(), 8));
  uint64_t v = 0;
  for (unsigned char b : bytes) v = (v << 8) | b;
  return v;
}

// The keys side by side with the slots, so that the sort does not chase every record.
struct Keyed {
  std::pair<int64_t, uint64_t> key;  // the title's prefix in the second place for the title order
  Id id;
  ItemSlot slot;
};

// Sorts `keyed` by `less`: in shares on several threads that are then merged, when long.
template <typename Less>
void sort_keyed(std::vector<Keyed>& keyed, Less less) {
  const size_t parts = std::clamp<size_t>(
      std::min(usable_cpus(), keyed.size() / kSlotsPerSortThread), 1, kMaxSortThreads);
  if (parts == 1) return std::sort(keyed.begin(), keyed.end(), less);
  const size_t step = (keyed.size() + parts - 1) / parts;
  auto at = [&](size_t p) {
    return keyed.begin() + static_cast<std::ptrdiff_t>(std::min(keyed.size(), p * step));
  };
  parallel_for(parts, [&](size_t p) { std::sort(at(p), at(p + 1), less); });
  for (size_t width = 1; width < parts; width *= 2) {
    std::vector<size_t> pairs;
    for (size_t p = 0; p + width < parts; p += 2 * width) pairs.push_back(p);
    parallel_for(pairs.size(), [&](size_t i) {
      const size_t p = pairs[i];
      std::inplace_merge(at(p), at(p + width), at(std::min(parts, p + 2 * width)), less);
    });
  }
}

}  // namespace

bool SlotOrder::operator()(ItemSlot a, ItemSlot b) const {
  const ItemFacts& x = index.facts(a);
  const ItemFacts& y = index.facts(b);
  if (sort == SortOrder::Title) {
    const int c = index.title_key(a).compare(index.title_key(b));
    if (c != 0) return c < 0;
  } else {
    const auto kx = sort_keys::numeric(*x.item, sort);
    const auto ky = sort_keys::numeric(*y.item, sort);
    if (kx != ky) return kx < ky;
  }
  return x.id < y.id;
}

void sort_slots(const ItemIndex& index, SortOrder sort, std::vector<ItemSlot>& slots) {
  std::vector<Keyed> keyed;
  keyed.reserve(slots.size());
  for (ItemSlot s : slots) {
    const ItemFacts& f = index.facts(s);
    keyed.push_back({sort == SortOrder::Title
                         ? std::pair<int64_t, uint64_t>(0, title_prefix(index.title_key(s)))
                         : sort_keys::numeric(*f.item, sort),
                     f.id, s});
  }
  if (sort == SortOrder::Title) {
    sort_keyed(keyed, [&index](const Keyed& a, const Keyed& b) {
      if (a.key != b.key) return a.key < b.key;
      const int c = index.title_key(a.slot).compare(index.title_key(b.slot));
      return c != 0 ? c < 0 : a.id < b.id;
    });
  } else {
    sort_keyed(keyed, [](const Keyed& a, const Keyed& b) {
      return a.key != b.key ? a.key < b.key : a.id < b.id;
    });
  }
  for (size_t i = 0; i < slots.size(); ++i) slots[i] = keyed[i].slot;
}

}  // namespace tessarine::query
