/*
 * Decodes requested pictures on worker threads and hands them to the drawing through take. Slots,
 * counters and the stop flag are guarded by mutex_, and changed_ wakes whoever waits on them; the
 * decoding itself runs unlocked. Workers claim slots in request order, while take moves consumed_
 * forward and so opens the window for further starts.
 */
#include "picture_prefetch.hpp"

#include <algorithm>

#include "sheet_picture.hpp"

namespace tessarine::sheet {

namespace {

// Decoded pictures waiting for the drawing: at most this many slots ahead of it, and no new
// start while this much is held.
constexpr size_t kWindow = 24;
constexpr int64_t kHeldBudget = 96ll << 20;

}  // namespace

unsigned prefetch_threads() {
  // hardware_concurrency may return 0 when the count is unknown. 0 or 1 gives one thread, 4 gives
  // 3, and 16 is capped at 8.
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 8u);
}

PicturePrefetch::PicturePrefetch(std::vector<PictureRequest> order, unsigned threads) {
  slots_.reserve(order.size());
  for (auto& request : order) {
    // A picture used twice has two indexes under one key, in ascending order, so take finds the
    // earliest open one first.
    by_key_[{request.path, request.max_pixels}].push_back(slots_.size());
    slots_.push_back(Slot{std::move(request), State::Waiting, QImage()});
  }
  if (slots_.empty()) return;
  threads = std::min<unsigned>(threads, static_cast<unsigned>(slots_.size()));
  // slots_ must not grow once workers run: they keep references into it while unlocked.
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

PicturePrefetch::~PicturePrefetch() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  // A worker in the middle of a decode finishes it first, so destruction can wait that long.
  for (auto& worker : workers_) worker.join();
}

bool PicturePrefetch::may_start(size_t index) const {
  // With consumed_ at 0, slots 0 to 23 may start. The budget is checked before a start, so decodes
  // already running can still carry held_bytes_ past it.
  return index < slots_.size() && index < consumed_ + kWindow && held_bytes_ < kHeldBudget;
}

void PicturePrefetch::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || next_ >= slots_.size() || may_start(next_); });
    if (stop_ || next_ >= slots_.size()) return;
    const size_t index = next_++;
    Slot& slot = slots_[index];
    if (slot.state != State::Waiting) continue;  // taken or decoded by the drawing itself
    slot.state = State::Decoding;
    const PictureRequest request = slot.request;
    lock.unlock();
    QImage image = load_thumbnail(request.path, request.max_pixels, &large_decodes_);
    lock.lock();
    if (slot.state == State::Skipped) {
      slot.state = State::Taken;  // passed by while it was decoded
    } else {
      slot.image = std::move(image);
      slot.state = State::Ready;
      held_bytes_ += slot.image.sizeInBytes();
    }
    changed_.notify_all();
  }
}

// Slots the drawing passed by without asking for them are freed and never started.
void PicturePrefetch::drop_skipped(size_t below) {
  // Call with mutex_ held. A running decode cannot be recalled, so its slot is only marked Skipped
  // and the worker throws the image away.
  for (size_t i = consumed_; i < below; ++i) {
    Slot& slot = slots_[i];
    if (slot.state == State::Ready) held_bytes_ -= slot.image.sizeInBytes();
    if (slot.state == State::Decoding) {
      slot.state = State::Skipped;
    } else if (slot.state == State::Ready || slot.state == State::Waiting) {
      slot.image = QImage();
      slot.state = State::Taken;
    }
  }
}

std::optional<QImage> PicturePrefetch::take(const std::filesystem::path& path, int max_pixels) {
  std::unique_lock lock(mutex_);
  auto it = by_key_.find({path, max_pixels});
  if (it == by_key_.end()) return std::nullopt;
  auto& indexes = it->second;
  auto open = std::find_if(indexes.begin(), indexes.end(), [&](size_t i) {
    return slots_[i].state != State::Taken && slots_[i].state != State::Skipped;
  });
  if (open == indexes.end()) return std::nullopt;
  const size_t index = *open;
  Slot& slot = slots_[index];
  if (index >= consumed_) {
    drop_skipped(index);
    consumed_ = index + 1;
  }
  // Not started yet, perhaps because the budget is full: decoding here avoids waiting on a worker
  // that may not start it. Marking the slot Taken before unlocking keeps workers off it. With no
  // workers, each answered request goes this way.
  if (slot.state == State::Waiting) {
    slot.state = State::Taken;
    changed_.notify_all();
    lock.unlock();
    return load_thumbnail(path, max_pixels, &large_decodes_);
  }
  changed_.wait(lock, [&] { return slot.state == State::Ready; });
  QImage image = std::move(slot.image);
  slot.image = QImage();
  slot.state = State::Taken;
  // Takes off what the worker added, which may let a worker held up by the budget start again.
  held_bytes_ -= image.sizeInBytes();
  changed_.notify_all();
  return image;
}

}  // namespace tessarine::sheet
