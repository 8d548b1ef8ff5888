#pragma once
// Keeping the machine from idling or suspending while the application does something the user
// asked for: the desktop portal's Inhibit, else the screensaver's. The guard asks when it is
// made and gives the inhibition back when it goes, also when the answer arrives only later.
// Without either service the guard does nothing.

#include <QString>
#include <memory>

namespace tessarine::platform {

class ActivityGuard {
 public:
  ~ActivityGuard();
  ActivityGuard(const ActivityGuard&) = delete;
  ActivityGuard& operator=(const ActivityGuard&) = delete;

  struct Held;  // the inhibition, shared with the call still on its way

 private:
  friend std::unique_ptr<ActivityGuard> begin_activity(const QString& reason);
  explicit ActivityGuard(std::shared_ptr<Held> held) : held_(std::move(held)) {}
  std::shared_ptr<Held> held_;
};

// Begins an activity; it lasts until the guard is destroyed. Main thread only.
std::unique_ptr<ActivityGuard> begin_activity(const QString& reason);

}  // namespace tessarine::platform
