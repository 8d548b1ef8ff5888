#pragma once
// What the window counts and times about changes of its library: the revision the derived
// views key on, the openings and undo steps that end the merging of detail edits, the time of
// the last change and whether "library-snapshot.json" is out of date. The workspace owns it;
// everything else reads it.

#include <chrono>
#include <cstdint>

namespace tessarine::app {

using SteadyTime = std::chrono::steady_clock::time_point;

class ChangeTracking {
 public:
  // `snapshot_current`: the library was taken from a snapshot that is still true.
  explicit ChangeTracking(bool snapshot_current);

  uint64_t revision() const { return revision_; }
  uint64_t detail_revision() const { return detail_revision_; }
  SteadyTime last_change() const { return last_change_; }
  bool snapshot_dirty() const { return snapshot_dirty_; }

  // The library changed: counted, timed, and the snapshot out of date.
  void note_change();
  // An item opened in the detail view, or an undo or redo step ran: detail edits made from now
  // on merge no more with earlier ones.
  void note_detail_step() { ++detail_revision_; }
  // Records were purged, which the snapshot still holds.
  void mark_snapshot_dirty() { snapshot_dirty_ = true; }
  // True once, when the snapshot is out of date and the library has been quiet for longer than
  // `quiet`: the caller writes it.
  bool take_snapshot_due(SteadyTime now, std::chrono::steady_clock::duration quiet);
  // As if the last change were `by` longer ago: lets a burst of changes have its snapshot
  // without waiting for the quiet time (tests and stress runs).
  void backdate_last_change(std::chrono::steady_clock::duration by) { last_change_ -= by; }
  // Counts the snapshot as up to date, as writing it does.
  void note_snapshot_written() { snapshot_dirty_ = false; }

 private:
  uint64_t revision_ = 0;
  uint64_t detail_revision_ = 0;
  SteadyTime last_change_;
  bool snapshot_dirty_;
};

}  // namespace tessarine::app
