#pragma once
// What the application can ask of one of its top-level windows: minimise, zoom, activation and
// attention, the title, the bounds on its screen, the alert sound, and prompts shown as a
// window-modal message box. Operations that move or show windows run in a later turn of the
// event loop, never inside the caller; they do nothing once the window is gone.

#include <QByteArray>
#include <QKeyCombination>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "tessarine/base/geometry.hpp"

class QWidget;

namespace tessarine::platform {

enum class PromptLevel { Info, Warning, Critical };

struct PromptAnswer {
  enum class Kind { Normal, Cancel } kind = Kind::Normal;
  QString label;
};

// The prompt's answer: the index of the chosen answer, or none when the prompt ended without
// one (closed some other way, or never shown because the window was gone).
using PromptReply = std::function<void(std::optional<size_t>)>;

class WindowOps {
 public:
  // The window's bounds when it has no screen.
  static constexpr float kNoScreenWidth = 1536;
  static constexpr float kNoScreenHeight = 1095;

  explicit WindowOps(QWidget* window) : window_(window) {}

  void minimize();
  // Between maximised and its normal size, in a later turn.
  void zoom();
  // The window manager's full screen, in and out, in a later turn.
  void toggle_fullscreen();
  bool is_fullscreen() const;
  // Frameless over the whole screen and back, in a later turn (see fill_screen.hpp).
  void toggle_fill_screen();
  bool is_fill_screen() const;
  void activate();
  // Asks for the user's attention unless the window is the active one.
  void request_user_attention();
  bool is_active() const;

  void set_title(const QString& title);
  QString title() const;

  // Origin relative to the top left of the window's screen, in logical pixels; in fill screen,
  // the bounds it had before.
  Bounds bounds() const;

  void play_alert_sound();

  // The window's restorable state as opaque bytes, and back (see window_state.hpp).
  std::optional<QByteArray> save_window_state() const;
  void restore_window_state(const QByteArray& bytes);

  // Toggles the application's file preview for `path` from this window (see quick_look.hpp).
  void show_quick_look(const QString& path, std::vector<QKeyCombination> close_keys);

  // A message box over the window with one button per answer, in order. The first button
  // answers Return; a cancel answer answers Escape; the last answer that is not a cancel one,
  // when it is not the first, starts with the keyboard focus. It opens in a later turn; the
  // reply comes once.
  void prompt(PromptLevel level, const QString& message, const std::optional<QString>& detail,
              std::vector<PromptAnswer> answers, PromptReply reply);

 private:
  QPointer<QWidget> window_;
};

}  // namespace tessarine::platform
