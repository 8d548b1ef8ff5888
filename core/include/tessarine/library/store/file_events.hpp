#pragma once
// Bringing an open library up to date with files that changed on disk: the paths named by the
// folder watcher (or, after the watcher lost events, every record file) are handled once each,
// in path order. A file whose stamp equals the recorded one is the program's own write and is
// skipped without being read; changed board and item files are read again, new boards are
// loaded with their items, deleted ones are dropped and conflict copies are adopted.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tessarine/library/model/model.hpp"

namespace tessarine::store {

// Sorts paths component by component and removes duplicates.
void sort_unique_paths(std::vector<std::filesystem::path>& paths);
// The same for paths held as their text (separators single, as the watcher gives them).
void sort_unique_paths(std::vector<std::string>& paths);

// Paths waiting to be handled. Handling can stop part-way (a tick has one frame's time), so
// the paths not handled yet wait here, still in order and without duplicates. They are held as
// text: a path object splits itself into components, which costs more than the check of an
// unchanged file does.
class ChangedPaths {
 public:
  void add(std::vector<std::string> paths);
  bool empty() const { return next_ == pending_.size(); }
  size_t size() const { return pending_.size() - next_; }

  // Handles waiting paths in order while `keep_going()` says so (asked before each path; the
  // boards met are always re-read before returning). True when the library changed.
  bool apply(Library& library, const std::function<bool()>& keep_going);
  // Handles every waiting path.
  bool apply_all(Library& library);

 private:
  std::vector<std::string> pending_;  // sorted, unique
  size_t next_ = 0;                   // first path not handled yet
};

// Every file and folder a rescan by stamps looks at: each board folder under "boards", its
// "board.json" and the ".json" files of its items folder, and every file the library holds a
// stamp for (so that files deleted meanwhile are seen as well). Absolute, not sorted.
std::vector<std::string> rescan_paths(const Library& library);

// The files whose recorded stamps differ between two states of one library's stamp map
// (changed, added or gone), as absolute paths below `root`: the files written or re-read
// between the two moments.
std::vector<std::string> stamp_differences(const std::filesystem::path& root,
                                           const StampMap& before, const StampMap& after);

}  // namespace tessarine::store
