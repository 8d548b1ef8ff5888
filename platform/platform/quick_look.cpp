/*
 * Toggles a single preview window on behalf of whichever window asks. show_quick_look() checks the
 * request and defers it by a zero timer to toggle(), which closes, switches or creates the
 * preview. An event filter on the whole application supplies the two things this depends on:
 * whether a repeated key press is being handled, and when the controlling window closes or hides.
 */
#include "platform/quick_look.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "tessarine/base/log.hpp"

namespace tessarine::platform {

namespace {
constexpr std::string_view kTarget = "platform::quick_look";
}

QuickLook::QuickLook(QObject* parent) : QObject(parent) {
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

// The preview is a child of the asking window, not of this object, so it is deleted here; if that
// window already took it along, the pointer is null and nothing happens.
QuickLook::~QuickLook() { delete preview_.data(); }

bool QuickLook::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    // Remembered while the key is being handled: a toggle asked for by a repeat is ignored.
    const bool repeat = static_cast<QKeyEvent*>(event)->isAutoRepeat();
    // The flag is cleared by a zero timer, after the handlers of this key press have run; one
    // timer is enough while it is set.
    if (repeat && !repeat_in_flight_) {
      repeat_in_flight_ = true;
      QTimer::singleShot(0, this, [this] { repeat_in_flight_ = false; });
    }
  } else if (watched == controller_.data() &&
             (event->type() == QEvent::Close || event->type() == QEvent::Hide)) {
    close_preview();
  }
  return false;
}

void QuickLook::show_quick_look(QWidget* window, const QString& path,
                                std::vector<QKeyCombination> close_keys) {
  if (!window || path.isEmpty() || !path.startsWith(QLatin1Char('/')) ||
      path.contains(QChar(u'\0'))) {
    return;
  }
  if (repeat_in_flight_) return;
  // The window may be destroyed before the timer fires, and the request is then dropped.
  QPointer<QWidget> guard(window);
  QTimer::singleShot(0, this, [this, guard, path, keys = std::move(close_keys)]() mutable {
    if (guard) toggle(guard.data(), path, std::move(keys));
  });
}

void QuickLook::toggle(QWidget* window, const QString& path,
                       std::vector<QKeyCombination> close_keys) {
  if (!window->isVisible() || !window->isActiveWindow()) return;
  if (is_shown() && controller_ == window && preview_->path() == path) {
    close_preview();
    return;
  }
  if (!preview_ || preview_->parentWidget() != window) {
    // The preview belongs to the window that asked: it stays above it and goes with it.
    delete preview_.data();
    preview_ = new PreviewWindow(window);
  }
  controller_ = window;
  preview_->set_close_keystrokes(std::move(close_keys));
  // Filled before it is shown, so the window appears with its page and size already chosen.
  preview_->show_file(path, decoder_);
  log::debug(kTarget, "previewing {}", path.toStdString());
  preview_->show();
  preview_->raise();
  preview_->activateWindow();
}

void QuickLook::close_preview() {
  if (preview_ && preview_->isVisible()) preview_->close();
}

}  // namespace tessarine::platform
