/*
 * Holds the open library with its folders, preferences, watch and waiting imports. File events
 * travel from the watcher into a shared channel; apply_file_changes drains that into a backlog of
 * changed paths and works it off until a deadline, so a large burst is spread over several calls.
 * Preference changes are either written at once or marked dirty for save_prefs_if_dirty.
 */
#include "workspace/open_library.hpp"

#include <iterator>
#include <utility>

#include "tessarine/base/log.hpp"

namespace tessarine::app {

namespace {
constexpr std::string_view kLog = "Tessarine::workspace";
}  // namespace

OpenLibrary::OpenLibrary(Library library, std::filesystem::path data_dir,
                         std::filesystem::path cache_dir, Prefs prefs)
    : library_(std::move(library)),
      data_dir_(std::move(data_dir)),
      cache_dir_(std::move(cache_dir)),
      prefs_(std::move(prefs)) {}

OpenLibrary::~OpenLibrary() { watcher_.reset(); }

void OpenLibrary::change_prefs(const std::function<void(Prefs&)>& change) {
  change(prefs_);
  // The save below writes the whole preferences, so it also covers changes that change_prefs_later
  // left waiting.
  prefs_dirty_ = false;
  save_prefs(prefs_, data_dir_);
}

void OpenLibrary::change_prefs_later(const std::function<void(Prefs&)>& change) {
  change(prefs_);
  prefs_dirty_ = true;
}

void OpenLibrary::save_prefs_if_dirty() {
  if (!prefs_dirty_) return;
  prefs_dirty_ = false;
  save_prefs(prefs_, data_dir_);
}

Status OpenLibrary::watch() {
  // The new channel stays local until the watcher has started, so a failure leaves the present
  // watcher and its channel untouched.
  auto channel = std::make_shared<watch::WatchChannel>();
  auto started = watch::LibraryWatcher::start(library_.root, channel);
  if (!started) return started.error();
  watcher_ = std::move(started).value();
  watch_events_ = std::move(channel);
  return {};
}

void OpenLibrary::read_watch_events_from(std::shared_ptr<watch::WatchChannel> channel) {
  watch_events_ = std::move(channel);
}

bool OpenLibrary::apply_file_changes(std::chrono::steady_clock::time_point deadline) {
  if (!watch_events_) return false;
  std::vector<std::string> paths;
  bool rescan = false;
  for (watch::WatchEvent& event : watch_events_->drain()) {
    if (event.overflow) rescan = true;
    for (const std::filesystem::path& p : event.paths) paths.push_back(p.native());
  }
  if (rescan) {
    // After lost events every record file is looked at by its stamp.
    log::debug(kLog, "watcher lost events; rescanning by stamps");
    std::vector<std::string> all = store::rescan_paths(library_);
    paths.insert(paths.end(), std::make_move_iterator(all.begin()),
                 std::make_move_iterator(all.end()));
  }
  // Runs even when no event arrived, since paths left by an earlier pass may still be waiting in
  // the backlog.
  changed_paths_.add(std::move(paths));
  if (changed_paths_.empty()) return false;

  const bool changed =
      changed_paths_.apply(library_, [&] { return std::chrono::steady_clock::now() < deadline; });
  if (!changed_paths_.empty()) {
    log::debug(kLog, "{} changed files left for the next pass", changed_paths_.size());
  }
  return changed;
}

void OpenLibrary::queue_imports(const std::vector<std::filesystem::path>& paths) {
  pending_imports_.insert(pending_imports_.end(), paths.begin(), paths.end());
}

std::vector<std::filesystem::path> OpenLibrary::take_pending_imports() {
  // The exchange leaves the member definitely empty, so no file is handed out twice.
  return std::exchange(pending_imports_, {});
}

}  // namespace tessarine::app
