#pragma once
// The application's one file preview, toggled from a window: asking for the file it already
// shows from the same window closes it, asking for another file switches it. The toggle runs in
// a later turn of the event loop and only for the active window; a held-down key toggles once.
// The preview closes with the window that asked for it.

#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "platform/preview_window.hpp"

class QWidget;

namespace tessarine::platform {

class QuickLook : public QObject {
  Q_OBJECT
 public:
  explicit QuickLook(QObject* parent = nullptr);
  ~QuickLook() override;

  // How pictures are decoded (the application's decoder and its limits).
  void set_decoder(PreviewDecoder decoder) { decoder_ = std::move(decoder); }

  // `path` must be absolute; anything else does nothing.
  void show_quick_look(QWidget* window, const QString& path,
                       std::vector<QKeyCombination> close_keys);

  // The preview when one has been made (shown or not).
  PreviewWindow* preview() const { return preview_; }
  bool is_shown() const { return preview_ && preview_->isVisible(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void toggle(QWidget* window, const QString& path, std::vector<QKeyCombination> close_keys);
  void close_preview();

  PreviewDecoder decoder_;
  QPointer<PreviewWindow> preview_;
  QPointer<QWidget> controller_;  // the window the preview belongs to
  bool repeat_in_flight_ = false;
};

}  // namespace tessarine::platform
