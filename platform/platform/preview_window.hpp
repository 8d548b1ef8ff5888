#pragma once
// The file preview window: one file at a time, as a picture (pictures and the first page of a
// PDF, through the decoder the application gives, with its size limits), as plain text (text
// files, the first 512 KiB), or else as its name, kind and size. Pictures are decoded on the
// thread pool; until one is ready, and when it cannot be, the window shows the file's name,
// kind and size. Escape and the given close keystrokes close it; a held-down close key closes
// it once.

#include <QImage>
#include <QKeyCombination>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "tessarine/base/error.hpp"

class QLabel;
class QPlainTextEdit;
class QStackedLayout;

namespace tessarine::platform {

// Decodes the picture at a path to fit a square of `max_side` pixels.
using PreviewDecoder = std::function<Result<QImage>(const QString& path, int max_side)>;

class PreviewWindow : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { Picture, Text, Info };

  explicit PreviewWindow(QWidget* parent = nullptr);

  // Shows `path` (an absolute path); `decoder` may be empty (pictures then show as Info).
  void show_file(const QString& path, const PreviewDecoder& decoder);
  void set_close_keystrokes(std::vector<QKeyCombination> keys) { close_keys_ = std::move(keys); }

  const QString& path() const { return path_; }
  Kind kind() const { return kind_; }
  // Why a picture is shown as Info (the decoder's error), empty otherwise.
  const QString& note() const { return note_; }
  // A picture is being decoded.
  bool loading() const { return loading_; }

  static constexpr qint64 kTextLimit = 512 * 1024;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void show_info(const QString& path);
  void show_picture(const QImage& image, QSize room);
  bool is_close_key(const QKeyEvent& event) const;

  QString path_;
  Kind kind_ = Kind::Info;
  QString note_;
  bool loading_ = false;
  quint64 generation_ = 0;  // the file being shown; a decode for an earlier one is dropped
  std::vector<QKeyCombination> close_keys_;
  QStackedLayout* pages_ = nullptr;
  QLabel* picture_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QLabel* info_ = nullptr;
};

}  // namespace tessarine::platform
