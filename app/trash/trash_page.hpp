#pragma once
// The trash view: the heading "Trash" with how long things are kept, the "empty-trash" button,
// and the list of what is in the trash. It reads through its source and tells its owner what
// the user did; the owner calls sync() after each refresh.

#include <QWidget>

#include "trash/trash_intents.hpp"
#include "trash/trash_source.hpp"

class QPushButton;
class QHBoxLayout;

namespace tessarine::app {

class TrashList;

class TrashPage : public QWidget {
  Q_OBJECT
 public:
  // Days the trash keeps what is in it.
  static constexpr int kKeepDays = 30;

  TrashPage(const TrashSource& source, TrashIntents& intents, QWidget* parent = nullptr);
  // A hidden page does nothing: it catches up when it is shown.
  void sync();
  TrashList* list() const { return list_; }
  QPushButton* empty_button() const { return empty_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  TrashIntents& intents_;
  QHBoxLayout* header_;
  QWidget* heading_ = nullptr;
  QPushButton* empty_;
  TrashList* list_;
  int heading_language_ = -1;
  int heading_mode_ = -1;
};

}  // namespace tessarine::app
