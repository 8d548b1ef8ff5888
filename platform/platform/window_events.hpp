#pragma once
// What happens to one top-level window, told to the application through callbacks it
// registers: visibility (reported only when it changes), activation (with one synchronous
// repaint when the window comes back to the front), moves, a change of screen, the request to
// close (which the application may refuse) and the close itself (told once).
//
// Moves and close requests are told at once; visibility, activation and screen changes in a
// later turn of the event loop, never inside Qt's own event delivery.

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "platform/callback_slot.hpp"

class QWidget;

namespace tessarine::platform {

enum class Visibility { Visible, Hidden };

// A plain QObject (no signals of its own): the event filter and the context of its timers.
class WindowEvents : public QObject {
 public:
  // Watches `window`; goes with it.
  explicit WindowEvents(QWidget* window);

  void on_request_frame(std::function<void()> callback) {
    request_frame_.store(std::move(callback));
  }
  void on_active_status_change(std::function<void(bool)> callback) {
    active_status_.store(std::move(callback));
  }
  // Takes the visibility of this moment as the last one reported, without calling.
  void on_visibility_change(std::function<void(Visibility)> callback);
  void on_moved(std::function<void()> callback) { moved_.store(std::move(callback)); }
  void on_screen_change(std::function<void()> callback) {
    screen_change_.store(std::move(callback));
  }
  // Answers whether the window may close; without one it may.
  void on_should_close(std::function<bool()> callback) { should_close_.store(std::move(callback)); }
  void on_close(std::function<void()> callback) { close_.store(std::move(callback)); }

  Visibility visibility() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch_handle();
  void activation_changed(bool became_active);
  void report_visibility_later();

  QPointer<QWidget> window_;
  bool handle_watched_ = false;
  bool activated_once_ = false;
  bool closed_ = false;
  std::optional<Visibility> last_reported_;
  CallbackSlot<void()> request_frame_;
  CallbackSlot<void(bool)> active_status_;
  CallbackSlot<void(Visibility)> visibility_;
  CallbackSlot<void()> moved_;
  CallbackSlot<void()> screen_change_;
  CallbackSlot<bool()> should_close_;
  CallbackSlot<void()> close_;
};

}  // namespace tessarine::platform
