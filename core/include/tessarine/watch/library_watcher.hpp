#pragma once
// Watches a library folder and everything below it (inotify, one thread) and forwards the paths
// of every event into a channel that only the periodic pass reads. No debouncing here.

#include <atomic>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "tessarine/base/error.hpp"

namespace tessarine::watch {

struct WatchEvent {
  std::vector<std::filesystem::path> paths;  // absolute
  // The kernel dropped events: everything below the root may have changed.
  bool overflow = false;
};

// An unbounded channel with one sender and one receiver.
class WatchChannel {
 public:
  void send(WatchEvent event);
  // Every message waiting now, without waiting for more.
  std::vector<WatchEvent> drain();
  void close() { closed_ = true; }
  bool closed() const { return closed_; }

 private:
  std::mutex lock_;
  std::deque<WatchEvent> queue_;
  std::atomic<bool> closed_{false};
};

class LibraryWatcher {
 public:
  // Starts watching `root` recursively; fails when the root cannot be watched.
  static Result<std::unique_ptr<LibraryWatcher>> start(const std::filesystem::path& root,
                                                       std::shared_ptr<WatchChannel> channel);
  ~LibraryWatcher();  // stops the thread and closes the channel
  LibraryWatcher(const LibraryWatcher&) = delete;
  LibraryWatcher& operator=(const LibraryWatcher&) = delete;

 private:
  LibraryWatcher(int fd, int stop_fd, std::filesystem::path root,
                 std::shared_ptr<WatchChannel> channel);
  bool add_tree(const std::filesystem::path& dir, std::vector<std::filesystem::path>* found);
  void run();

  int fd_;
  int stop_fd_;
  std::filesystem::path root_;
  std::shared_ptr<WatchChannel> channel_;
  std::unordered_map<int, std::filesystem::path> dirs_;  // watch descriptor -> folder
  std::thread thread_;
};

}  // namespace tessarine::watch
