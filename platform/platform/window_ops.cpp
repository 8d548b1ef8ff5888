#include "platform/window_ops.hpp"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "platform/fill_screen.hpp"
#include "platform/platform.hpp"
#include "platform/quick_look.hpp"
#include "platform/window_state.hpp"

namespace tessarine::platform {

namespace {

// Runs `work` in a later turn of the event loop, unless the window is gone by then.
void later(const QPointer<QWidget>& window, std::function<void(QWidget&)> work) {
  if (!window) return;
  QTimer::singleShot(0, window.data(), [window, work = std::move(work)] {
    if (window) work(*window);
  });
}

QMessageBox::Icon icon_of(PromptLevel level) {
  switch (level) {
    case PromptLevel::Info:
      return QMessageBox::Information;
    case PromptLevel::Warning:
      return QMessageBox::Warning;
    case PromptLevel::Critical:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

constexpr const char* kAnswerProperty = "tessarine-answer";

}  // namespace

void WindowOps::minimize() {
  if (window_) window_->showMinimized();
}

void WindowOps::zoom() {
  later(window_, [](QWidget& w) { w.isMaximized() ? w.showNormal() : w.showMaximized(); });
}

void WindowOps::toggle_fullscreen() { tessarine::platform::toggle_fullscreen(window_); }

bool WindowOps::is_fullscreen() const { return tessarine::platform::is_fullscreen(window_); }

void WindowOps::toggle_fill_screen() { tessarine::platform::toggle_fill_screen(window_); }

bool WindowOps::is_fill_screen() const { return tessarine::platform::is_fill_screen(window_); }

void WindowOps::activate() {
  later(window_, [](QWidget& w) {
    if (!w.isVisible()) w.show();
    w.raise();
    w.activateWindow();
  });
}

void WindowOps::request_user_attention() {
  if (!window_ || window_->isActiveWindow()) return;
  later(window_, [](QWidget& w) { QApplication::alert(&w); });
}

bool WindowOps::is_active() const { return window_ && window_->isActiveWindow(); }

void WindowOps::set_title(const QString& title) {
  if (window_) window_->setWindowTitle(title);
}

QString WindowOps::title() const { return window_ ? window_->windowTitle() : QString(); }

Bounds WindowOps::bounds() const {
  QScreen* screen = window_ ? window_->screen() : nullptr;
  if (!window_ || !screen) return Bounds{0, 0, kNoScreenWidth, kNoScreenHeight};
  if (auto saved = fill_screen_saved_bounds(window_)) return *saved;
  const QRect frame = window_->frameGeometry();
  const QRect area = screen->geometry();
  return Bounds{float(frame.x() - area.x()), float(frame.y() - area.y()), float(frame.width()),
                float(frame.height())};
}

void WindowOps::play_alert_sound() { QApplication::beep(); }

void WindowOps::prompt(PromptLevel level, const QString& message,
                       const std::optional<QString>& detail, std::vector<PromptAnswer> answers,
                       PromptReply reply) {
  // The reply goes out once, whichever way the prompt ends.
  auto once = std::make_shared<PromptReply>(std::move(reply));
  auto answer = [once](std::optional<size_t> index) {
    if (!*once) return;
    PromptReply taken = std::move(*once);
    *once = nullptr;
    taken(index);
  };
  if (!window_) return answer(std::nullopt);

  QPointer<QWidget> window = window_;
  // Not tied to the window: a window gone before the prompt opens still gets its reply sent.
  QTimer::singleShot(0, QCoreApplication::instance(), [=] {
    if (!window) return answer(std::nullopt);
    auto* box = new QMessageBox(icon_of(level), QString(), message, QMessageBox::NoButton, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    if (detail) box->setInformativeText(*detail);
    // A message names items and files: shown as written, never read as HTML (which a message
    // box does whenever its text looks like it, loading the pictures it names).
    box->setTextFormat(Qt::PlainText);
    for (QLabel* label : box->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);

    // The last answer that is not a cancel one starts focused, unless it is the first.
    std::optional<size_t> focused;
    for (size_t j = answers.size(); j-- > 0;) {
      if (answers[j].kind != PromptAnswer::Kind::Cancel) {
        if (j > 0) focused = j;
        break;
      }
    }
    std::vector<QPushButton*> buttons;
    for (size_t j = 0; j < answers.size(); ++j) {
      const bool cancel = answers[j].kind == PromptAnswer::Kind::Cancel;
      QPushButton* button = box->addButton(
          answers[j].label, cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
      button->setProperty(kAnswerProperty, qulonglong(j));
      // Return stays with the first button even while another has the focus.
      button->setAutoDefault(false);
      if (cancel && !box->escapeButton()) box->setEscapeButton(button);
      buttons.push_back(button);
    }
    if (!buttons.empty()) box->setDefaultButton(buttons.front());

    QObject::connect(box, &QMessageBox::finished, box, [box, answer] {
      QAbstractButton* clicked = box->clickedButton();
      if (clicked && clicked->property(kAnswerProperty).isValid()) {
        answer(size_t(clicked->property(kAnswerProperty).toULongLong()));
      } else {
        answer(std::nullopt);
      }
    });
    // A prompt taken down with its window still replies.
    QObject::connect(box, &QObject::destroyed, box, [answer] { answer(std::nullopt); });
    box->open();
    if (focused) buttons[*focused]->setFocus();
  });
}

std::optional<QByteArray> WindowOps::save_window_state() const {
  if (!window_) return std::nullopt;
  return tessarine::platform::save_window_state(*window_);
}

void WindowOps::restore_window_state(const QByteArray& bytes) {
  if (window_) tessarine::platform::restore_window_state(*window_, bytes);
}

void WindowOps::show_quick_look(const QString& path, std::vector<QKeyCombination> close_keys) {
  if (Platform* platform = Platform::instance()) {
    platform->quick_look().show_quick_look(window_.data(), path, std::move(close_keys));
  }
}

}  // namespace tessarine::platform
