/*
 * Decides when a snapshot is due from a dirty flag and the time of the last change.
 */
#include "workspace/change_tracking.hpp"

namespace tessarine::app {

ChangeTracking::ChangeTracking(bool snapshot_current)
    : last_change_(std::chrono::steady_clock::now()), snapshot_dirty_(!snapshot_current) {}

void ChangeTracking::note_change() {
  ++revision_;
  snapshot_dirty_ = true;
  last_change_ = std::chrono::steady_clock::now();
}

bool ChangeTracking::take_snapshot_due(SteadyTime now, std::chrono::steady_clock::duration quiet) {
  // Strictly longer: at exactly `quiet` since the last change it still waits.
  if (!snapshot_dirty_ || now - last_change_ <= quiet) return false;
  snapshot_dirty_ = false;
  return true;
}

}  // namespace tessarine::app
