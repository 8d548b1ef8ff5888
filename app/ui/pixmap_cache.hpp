#pragma once
// Painted pieces kept between frames (board cards, trash rows), so that scrolling copies them
// instead of drawing them again. The oldest entries go first once the cache is full; views clear
// it whenever what the pieces show changes.

#include <QHash>
#include <QPixmap>
#include <QString>
#include <deque>

namespace tessarine::app {

class PixmapCache {
 public:
  explicit PixmapCache(size_t capacity) : capacity_(capacity) {}

  const QPixmap* find(const QString& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &*it;
  }
  void insert(const QString& key, QPixmap pixmap) {
    if (!entries_.contains(key)) order_.push_back(key);
    entries_.insert(key, std::move(pixmap));
    while (order_.size() > capacity_) {
      entries_.remove(order_.front());
      order_.pop_front();
    }
  }
  void clear() {
    entries_.clear();
    order_.clear();
  }
  size_t size() const { return order_.size(); }

 private:
  size_t capacity_;
  QHash<QString, QPixmap> entries_;
  std::deque<QString> order_;
};

}  // namespace tessarine::app
