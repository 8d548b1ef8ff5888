#pragma once
// Decoding the pictures of a sheet ahead of the drawing, on a few threads of its own: decoding
// camera pictures is most of the work of a sheet, and it parallelises where drawing cannot.
// Holds only a short window of decoded pictures at a time, so memory stays bounded.

#include <QImage>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace tessarine::sheet {

struct PictureRequest {
  std::filesystem::path path;
  int max_pixels = 0;
};

class PicturePrefetch {
 public:
  // `order`: the pictures in the order the drawing will ask for them. A picture asked for out
  // of this order is still answered; it is only not ready early.
  PicturePrefetch(std::vector<PictureRequest> order, unsigned threads);
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  // The picture of the next unanswered request with this path and size, decoded by a worker or
  // here; none when there is no such request (requests the drawing passed by are dropped).
  std::optional<QImage> take(const std::filesystem::path& path, int max_pixels);

 private:
  enum class State { Waiting, Decoding, Skipped, Ready, Taken };
  struct Slot {
    PictureRequest request;
    State state = State::Waiting;
    QImage image;
  };

  void work();
  bool may_start(size_t index) const;
  void drop_skipped(size_t below);

  std::vector<Slot> slots_;
  std::map<std::pair<std::filesystem::path, int>, std::vector<size_t>> by_key_;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t next_ = 0;      // the next slot a worker starts
  size_t consumed_ = 0;  // one past the furthest slot taken
  int64_t held_bytes_ = 0;
  std::mutex large_decodes_;
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

// A sensible number of decoding threads for this machine.
unsigned prefetch_threads();

}  // namespace tessarine::sheet
