#pragma once
// The main area of an opened document: its first page as a large picture, made once by the
// document preview job and kept in the cache folder, and the button that opens the document in
// the desktop's default viewer, naming its page count from two pages on.

#include <QPointer>
#include <QWidget>

#include "tessarine/library/model/model.hpp"

class QAbstractButton;
class QLabel;

namespace tessarine::app {

class PreviewPicture;
class Workspace;

class DocumentArea : public QWidget {
  Q_OBJECT
 public:
  // Starts the preview job when the document has a file.
  DocumentArea(Workspace& workspace, const Item& item, QWidget* parent);

  void show_item(const Item& item);

  PreviewPicture* preview() const { return preview_; }
  QAbstractButton* open_button() const { return open_; }
  // The preview file, once the job has made or found it.
  const QString& preview_file() const { return preview_file_; }

 signals:
  // The job ended (with a file or without).
  void preview_done();

 private:
  void start_preview(const Item& item);

  QPointer<Workspace> ws_;
  Id item_id_;
  QString preview_file_;
  PreviewPicture* preview_ = nullptr;
  QLabel* missing_ = nullptr;
  QAbstractButton* open_ = nullptr;
};

}  // namespace tessarine::app
