#pragma once
// A picture of a link's or a document's area: decoded off the main thread once, at the size the
// widget shows it, and drawn fitted inside the widget or covering it (cut at its edges). While
// the picture is on its way the loader shows; a picture that cannot be decoded shows the text
// the owner gave for that case.

#include <QImage>
#include <QString>
#include <QWidget>

namespace tessarine::app {

class PreviewPicture : public QWidget {
  Q_OBJECT
 public:
  enum class Mode { Fit, Cover };
  enum class State { Waiting, Loading, Ready, Failed };

  PreviewPicture(Mode mode, QString failed_text, QWidget* parent);

  // The file to show; an empty path shows the loader until a file is given.
  void set_file(const QString& path);
  const QString& file() const { return path_; }
  State state() const { return state_; }
  // Corners cut round (a covering picture on a rounded card).
  void set_corner_radius(qreal radius) { radius_ = radius; }

 signals:
  void decoded();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void start();

  Mode mode_;
  QString failed_text_;
  QString path_;
  QImage image_;
  State state_ = State::Waiting;
  // Decodes are told apart by this: a result for an earlier file is dropped.
  int generation_ = 0;
  qreal radius_ = 0;
};

}  // namespace tessarine::app
