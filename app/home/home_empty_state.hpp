#pragma once
// The boards home without a card to show: "No boards match" while searching, else the welcome
// with "first-board" (New Board) and "first-import" (Import from Tessarine…).

#include <QWidget>

class QLabel;
class QPushButton;

namespace tessarine::app {

class HomeIntents;

class HomeEmptyState : public QWidget {
  Q_OBJECT
 public:
  // The buttons tell `intents`.
  HomeEmptyState(HomeIntents& intents, QWidget* parent);
  // `searching`: the no-match form; texts are taken again in the current language.
  void show_for(bool searching);
  bool searching() const { return searching_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fit_text();

  HomeIntents& intents_;
  bool searching_ = false;
  QLabel* icon_;
  QLabel* title_;
  QLabel* text_;
  QWidget* buttons_;
  QPushButton* new_board_;
  QPushButton* import_;
};

}  // namespace tessarine::app
