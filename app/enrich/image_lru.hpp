#pragma once
// The cache of decoded pictures that cards and the detail view draw through. Least recently
// used entries are evicted on a miss, but never one asked for since the last epoch raise, so
// everything drawn in the current repaint stays. Decoding runs off the main thread.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <optional>

#include "tessarine/base/error.hpp"

namespace tessarine::app {

class ImageLru : public QObject {
  Q_OBJECT

 public:
  // Decodes one picture at about `max_side` (runs on a worker thread).
  using Decoder = std::function<Result<QImage>(const QString& path, int max_side)>;

  explicit ImageLru(size_t capacity, QObject* parent = nullptr);
  ImageLru(size_t capacity, Decoder decoder, QObject* parent = nullptr);
  ~ImageLru() override;

  // Nothing while the picture is loading (`loaded` is emitted when it arrives), else the
  // picture or the load error. A failed load is answered with its error until evicted.
  std::optional<Result<QImage>> load(const QString& path, int max_side);
  void bump_epoch() { ++epoch_; }

  size_t size() const { return size_t(entries_.size()); }
  // The bytes of the decoded pictures held now.
  size_t picture_bytes() const;
  size_t capacity() const { return capacity_; }
  uint64_t epoch() const { return epoch_; }
  // Waits for all decodes in flight (tests, shutdown).
  void wait_for_loads();

 signals:
  void loaded();

 private:
  struct Entry {
    std::optional<Result<QImage>> state;  // empty while loading
    uint64_t last_use = 0;
    uint64_t epoch = 0;
  };
  void evict_for_miss();
  void finish(quint64 key, Result<QImage> result);

  size_t capacity_;
  Decoder decoder_;
  QHash<quint64, Entry> entries_;
  uint64_t epoch_ = 0;
  uint64_t clock_ = 0;
  QThreadPool pool_;
};

// The resource key of a picture: its path and the size bucket it is decoded at.
quint64 image_resource_hash(const QString& path, int max_side);

}  // namespace tessarine::app
