#include "tessarine/library/snapshot/snapshot.hpp"

#include "fuzz_targets.hpp"

namespace tessarine::fuzz {

// The start-up snapshot, and the library made of what it holds.
int snapshot(const uint8_t* data, size_t size) {
  auto parsed = snapshot::parse_snapshot(as_text(data, size));
  if (!parsed) return 0;
  snapshot::PreparedSnapshot prepared = snapshot::prepare_snapshot(std::move(*parsed));
  (void)prepared;
  return 0;
}

}  // namespace tessarine::fuzz
