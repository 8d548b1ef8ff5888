/*
 * Reports changes anywhere below a folder by means of inotify, which watches single folders, so
 * each subfolder gets its own watch. start places the watches and launches a thread; run turns
 * each batch of kernel events into one WatchEvent and sends it to the channel, whose queue the
 * receiver empties with drain. dirs_ maps watch descriptors back to folder paths. The destructor
 * wakes the thread through an eventfd and joins it.
 */
#include "tessarine/watch/library_watcher.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "tessarine/base/format.hpp"

namespace tessarine::watch {

namespace fs = std::filesystem;

namespace {
constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                           IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
}

void WatchChannel::send(WatchEvent event) {
  if (closed_) return;
  std::lock_guard<std::mutex> guard(lock_);
  queue_.push_back(std::move(event));
}

// Takes everything queued so far without waiting for more; the result is empty when nothing has
// arrived.
std::vector<WatchEvent> WatchChannel::drain() {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<WatchEvent> out(std::make_move_iterator(queue_.begin()),
                              std::make_move_iterator(queue_.end()));
  queue_.clear();
  return out;
}

Result<std::unique_ptr<LibraryWatcher>> LibraryWatcher::start(
    const fs::path& root, std::shared_ptr<WatchChannel> channel) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return Error(strfmt("{} is not a folder", root.string()));
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return Error::from_errno(errno).context("starting the file watcher");
  int stop_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (stop_fd < 0) {
    // Saved first, since close may overwrite errno.
    int err = errno;
    ::close(fd);
    return Error::from_errno(err).context("starting the file watcher");
  }
  // From here w owns both descriptors, so an early return closes them through the destructor.
  std::unique_ptr<LibraryWatcher> w(new LibraryWatcher(fd, stop_fd, root, std::move(channel)));
  if (!w->add_tree(root, nullptr))
    return Error::from_errno(errno).context(strfmt("watching {}", root.string()));
  // Started last, when dirs_ is filled: from now on only the thread touches the map, so it needs
  // no lock. Changes made in the meantime wait in the inotify queue.
  w->thread_ = std::thread([raw = w.get()] { raw->run(); });
  return w;
}

LibraryWatcher::LibraryWatcher(int fd, int stop_fd, fs::path root,
                               std::shared_ptr<WatchChannel> channel)
    : fd_(fd), stop_fd_(stop_fd), root_(std::move(root)), channel_(std::move(channel)) {}

LibraryWatcher::~LibraryWatcher() {
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(stop_fd_, &one, sizeof one);
  // The join must come before the closes, as the thread polls and reads these descriptors. There
  // is no thread to join when start failed on the root.
  if (thread_.joinable()) thread_.join();
  ::close(fd_);
  ::close(stop_fd_);
  channel_->close();
}

// Watches `dir` and every folder below it. When `found` is given, the files already there are
// reported too: they may have been written before the watch on their new folder existed.
bool LibraryWatcher::add_tree(const fs::path& dir, std::vector<fs::path>* found) {
  // The watch comes before the listing, so a file created in between is not missed, though it may
  // be reported twice.
  int wd = inotify_add_watch(fd_, dir.c_str(), kMask);
  if (wd < 0) return false;
  // inotify returns the same descriptor for a folder it already watches, so a folder moved within
  // the tree gets its new path here.
  dirs_[wd] = dir;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    // Links to folders are not entered; one pointing to a parent would recurse without end.
    if (it->is_directory(type_ec) && !it->is_symlink(type_ec)) {
      if (found) found->push_back(it->path());
      add_tree(it->path(), found);
    } else if (found) {
      found->push_back(it->path());
    }
  }
  return true;
}

void LibraryWatcher::run() {
  alignas(inotify_event) char buffer[64 * 1024];
  pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    // The descriptor does not block, so reading goes on until the queue is empty and read fails.
    for (;;) {
      ssize_t len = ::read(fd_, buffer, sizeof buffer);
      if (len <= 0) break;
      WatchEvent event;
      for (char* p = buffer; p < buffer + len;) {
        auto* ev = reinterpret_cast<inotify_event*>(p);
        // Records vary in length with the name behind them. Moving on first lets each continue
        // below go to the next record.
        p += sizeof(inotify_event) + ev->len;
        // The kernel dropped events and this record belongs to no folder, so it is handled before
        // the lookup; the flag tells the receiver that the paths are incomplete.
        if (ev->mask & IN_Q_OVERFLOW) {
          event.overflow = true;
          continue;
        }
        if (ev->mask & IN_IGNORED) {
          dirs_.erase(ev->wd);
          continue;
        }
        auto dir = dirs_.find(ev->wd);
        if (dir == dirs_.end()) continue;
        // Without a name the event concerns the watched folder itself.
        fs::path path = ev->len ? dir->second / ev->name : dir->second;
        event.paths.push_back(path);
        if ((ev->mask & IN_ISDIR) && (ev->mask & (IN_CREATE | IN_MOVED_TO)))
          add_tree(path, &event.paths);
      }
      if (event.overflow || !event.paths.empty()) channel_->send(std::move(event));
    }
  }
}

}  // namespace tessarine::watch
