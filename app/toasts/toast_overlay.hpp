#pragma once
// The window's notification area: toasts stack at the top right, newest on top, and each goes
// away by itself after a while (or when clicked). It keeps a log of every toast pushed, which
// tests read.

#include <QWidget>
#include <vector>

#include "toasts/toast.hpp"

namespace tessarine::app {

class ToastOverlay : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDismissMs = 5000;
  static constexpr int kMaxShown = 10;

  // Over `window`'s top right corner; it goes with the window.
  explicit ToastOverlay(QWidget* window);

  void push(const Toast& toast);
  // Every toast pushed, in order.
  const std::vector<ToastRecord>& log() const { return log_; }
  // The toasts on screen, newest first.
  std::vector<QWidget*> shown() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void relayout();

  std::vector<ToastRecord> log_;
  std::vector<QWidget*> cards_;  // newest first
};

// The content row of one toast: the kind's icon centred on the first text line, then the
// message, which wraps.
QWidget* render_toast_content(const ToastRecord& record, QWidget* parent);

}  // namespace tessarine::app
