#include "ui/focus_home.hpp"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tessarine::app {

FocusHome::FocusHome(QWidget* home) : QObject(home), home_(home) {
  // Both fire when a dialog or menu closes and when the desktop hands the keyboard back.
  connect(qApp, &QApplication::focusChanged, this, [this] { settle_later(); });
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { settle_later(); });
}

QWidget* FocusHome::window() const { return home_ ? home_->window() : nullptr; }

void FocusHome::go_home() {
  if (!home_) return;
  QWidget* window = this->window();
  if (!window->isActiveWindow() && window->windowHandle() &&
      QGuiApplication::focusWindow() == window->windowHandle()) {
    // The desktop gave the window the keyboard but the toolkit has not taken it as its active
    // window again (a dialog that just closed left none): without that, the focus would only be
    // remembered, not given.
    window->activateWindow();
  }
  home_->setFocus(Qt::OtherFocusReason);
}

bool FocusHome::homeless() const {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return true;
  QWidget* window = this->window();
  // A widget that takes no focus of its own (the window, its root) holds it only because it was
  // handed to it: no key context of the content is on its way.
  const bool container = window && (focus == window || window->isAncestorOf(focus)) &&
                         focus->focusPolicy() == Qt::NoFocus;
  return container || !focus->isVisible();
}

void FocusHome::settle_later() {
  if (settling_) return;
  settling_ = true;
  QTimer::singleShot(0, this, &FocusHome::settle);
}

void FocusHome::settle() {
  settling_ = false;
  if (!home_ || !home_->isVisible()) return;
  // An open menu or dialog holds the keyboard on purpose.
  if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return;
  QWidget* window = this->window();
  const bool has_keyboard =
      window->isActiveWindow() ||
      (window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle());
  if (!has_keyboard || !homeless()) return;
  go_home();
}

}  // namespace tessarine::app
