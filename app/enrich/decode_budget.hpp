#pragma once
// The memory that decoding pictures may take at once. Thumbnails, card pictures and the detail
// view decode on several threads; most decodes are small (a JPEG is decoded scaled down, a HEIF
// from the thumbnail stored beside it), but a picture of a hundred megapixels and more still
// needs its whole size in memory, and four of those at once would take gigabytes. So each
// decode says what it will hold, and those above a share of the budget take turns: at most one
// of them runs at a time, whatever the number of threads.

#include <QtGlobal>
#include <mutex>
#include <optional>

namespace tessarine::app {

class DecodeBudget {
 public:
  // The bytes all decoding may hold, and the share one decode may hold without taking turns
  // (the enrichment's four workers each at their share stay within the budget).
  static constexpr qint64 kBytes = qint64{1} << 30;
  static constexpr qint64 kShare = kBytes / 4;

  // Held while a decode runs; a large decode's ticket lets the next one in when it goes.
  class Ticket {
   public:
    Ticket() = default;
    explicit Ticket(std::unique_lock<std::mutex> turn) : turn_(std::move(turn)) {}
    bool takes_turns() const { return turn_.owns_lock(); }

   private:
    std::unique_lock<std::mutex> turn_;
  };

  // The one budget of the process.
  static DecodeBudget& shared();

  // Waits, for a decode above the share, until no other such decode runs.
  Ticket enter(qint64 bytes);
  // The same without waiting: none while another large decode runs.
  std::optional<Ticket> try_enter(qint64 bytes);

 private:
  std::mutex large_;
};

}  // namespace tessarine::app
