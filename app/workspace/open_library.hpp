#pragma once
// The library a window has open, with what belongs to it: the window's data and cache folders,
// its preferences (the one copy that changes and is saved), the watch on the library's folder,
// the changed files not handled yet and the files opened from outside waiting to be imported.
// Its data changes only through these functions; the workspace owns it and says when a change
// is to be shown.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "store/prefs.hpp"
#include "tessarine/library/model/model.hpp"
#include "tessarine/library/store/file_events.hpp"
#include "tessarine/watch/library_watcher.hpp"

namespace tessarine::app {

class OpenLibrary {
 public:
  OpenLibrary(Library library, std::filesystem::path data_dir, std::filesystem::path cache_dir,
              Prefs prefs);
  // The watch's thread ends first, so that nothing sends into a channel nobody reads.
  ~OpenLibrary();
  OpenLibrary(const OpenLibrary&) = delete;
  OpenLibrary& operator=(const OpenLibrary&) = delete;

  // Edits change it in place (through the workspace's undo history); the shown library is the
  // one object its users hold on to, so a replacement is moved into it.
  Library& library() { return library_; }
  const Library& library() const { return library_; }
  void replace_library(Library replacement) { library_ = std::move(replacement); }

  const std::filesystem::path& data_dir() const { return data_dir_; }
  const std::filesystem::path& cache_dir() const { return cache_dir_; }

  // ---- preferences ----
  const Prefs& prefs() const { return prefs_; }
  // Changes the preferences and saves them at once.
  void change_prefs(const std::function<void(Prefs&)>& change);
  // Changes them and leaves the save to the periodic pass: for changes that come in bursts,
  // such as a canvas view being scrolled.
  void change_prefs_later(const std::function<void(Prefs&)>& change);
  bool prefs_dirty() const { return prefs_dirty_; }
  // Saves the preferences when a change left them unsaved.
  void save_prefs_if_dirty();

  // ---- the watch on the library's folder ----
  // Watches the library's folder; when that fails, a watch already running keeps running.
  Status watch();
  void stop_watching() { watcher_.reset(); }
  bool watching() const { return watcher_ != nullptr; }
  // Where the watch's events arrive (none before the first watch).
  const watch::WatchChannel* watch_events() const { return watch_events_.get(); }
  // Reads file events from a channel fed elsewhere instead of the watch's own (benchmarks and
  // tests report paths themselves).
  void read_watch_events_from(std::shared_ptr<watch::WatchChannel> channel);
  // Takes the events that arrived and handles the changed files, in order, until `deadline`;
  // the rest wait for the next call. True when the library changed.
  bool apply_file_changes(std::chrono::steady_clock::time_point deadline);
  // Changed files reported but not handled yet.
  const store::ChangedPaths& changed_paths() const { return changed_paths_; }

  // ---- files opened from outside ----
  const std::vector<std::filesystem::path>& pending_imports() const { return pending_imports_; }
  void queue_imports(const std::vector<std::filesystem::path>& paths);
  // The waiting files, in arrival order; none wait afterwards.
  std::vector<std::filesystem::path> take_pending_imports();

 private:
  Library library_;
  std::filesystem::path data_dir_;
  std::filesystem::path cache_dir_;
  Prefs prefs_;
  bool prefs_dirty_ = false;
  std::shared_ptr<watch::WatchChannel> watch_events_;
  std::unique_ptr<watch::LibraryWatcher> watcher_;
  store::ChangedPaths changed_paths_;
  std::vector<std::filesystem::path> pending_imports_;
};

}  // namespace tessarine::app
