#include "enrich/image_lru.hpp"

#include <QThread>

#include "enrich/picture_decode.hpp"
#include "enrich/picture_handover.hpp"
#include "ui/background.hpp"

namespace tessarine::app {

namespace {

// Pictures are decoded at the next power of two at or above the drawn size, so a card that
// grows a little keeps its picture and one that grows a lot gets a sharper one.
int size_bucket(int max_side) {
  if (max_side <= 0) return 0;
  int bucket = 64;
  while (bucket < max_side && bucket < 8192) bucket *= 2;
  return bucket;
}

Result<QImage> decode_for_drawing(const QString& path, int max_side) {
  auto decoded = decode_picture(path, max_side);
  if (!decoded) return std::move(decoded).error();
  return std::move(decoded->image);
}

}  // namespace

quint64 image_resource_hash(const QString& path, int max_side) {
  return qHash(path, size_t(size_bucket(max_side))) ^ (quint64(size_bucket(max_side)) << 48);
}

ImageLru::ImageLru(size_t capacity, QObject* parent)
    : ImageLru(capacity, decode_for_drawing, parent) {}

ImageLru::ImageLru(size_t capacity, Decoder decoder, QObject* parent)
    : QObject(parent), capacity_(capacity), decoder_(std::move(decoder)) {
  entries_.reserve(qsizetype(capacity));
  pool_.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
}

ImageLru::~ImageLru() {
  pool_.clear();
  pool_.waitForDone();
}

void ImageLru::wait_for_loads() { pool_.waitForDone(); }

size_t ImageLru::picture_bytes() const {
  size_t bytes = 0;
  for (const Entry& e : entries_) {
    if (e.state && *e.state) bytes += size_t(e.state->value().sizeInBytes());
  }
  return bytes;
}

void ImageLru::evict_for_miss() {
  while (size_t(entries_.size()) >= capacity_) {
    auto victim = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->epoch < epoch_ && (victim == entries_.end() || it->last_use < victim->last_use))
        victim = it;
    }
    if (victim == entries_.end()) return;  // everything was used in this repaint: grow instead
    entries_.erase(victim);
  }
}

std::optional<Result<QImage>> ImageLru::load(const QString& path, int max_side) {
  ++clock_;
  const quint64 key = image_resource_hash(path, max_side);
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->last_use = clock_;
    it->epoch = epoch_;
    return it->state;
  }
  evict_for_miss();
  entries_.insert(key, Entry{std::nullopt, clock_, epoch_});
  const int side = size_bucket(max_side);
  Decoder decoder = decoder_;
  run_in_background<Result<QImage>>(
      this,
      [decoder, path, side]() -> Result<QImage> {
        Result<QImage> decoded = decoder(path, side);
        if (!decoded) return decoded;
        // Kept until evicted, long after the decode: in pages of its own, not the worker's heap.
        return in_own_pages(*decoded);
      },
      [this, key](Result<QImage> result) { finish(key, std::move(result)); }, &pool_);
  return std::nullopt;
}

void ImageLru::finish(quint64 key, Result<QImage> result) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;  // evicted while loading: the picture is dropped
  it->state = std::move(result);
  emit loaded();
}

}  // namespace tessarine::app
