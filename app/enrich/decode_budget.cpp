/*
 * Lets decodes of up to 256 MiB pass at once with an empty ticket, while larger ones share a
 * single mutex, held as long as their ticket lives.
 */
#include "enrich/decode_budget.hpp"

namespace tessarine::app {

DecodeBudget& DecodeBudget::shared() {
  static DecodeBudget budget;
  return budget;
}

DecodeBudget::Ticket DecodeBudget::enter(qint64 bytes) {
  if (bytes <= kShare) return Ticket();
  return Ticket(std::unique_lock<std::mutex>(large_));
}

std::optional<DecodeBudget::Ticket> DecodeBudget::try_enter(qint64 bytes) {
  if (bytes <= kShare) return Ticket();
  std::unique_lock<std::mutex> turn(large_, std::try_to_lock);
  if (!turn.owns_lock()) return std::nullopt;
  return Ticket(std::move(turn));
}

}  // namespace tessarine::app
