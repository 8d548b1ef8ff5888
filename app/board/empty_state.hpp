#pragma once
// What the board body shows without items: "Nothing matches" while filtering, "This board is
// empty" with buttons to add content, or "Start your first board" with no board at all.

#include <QWidget>

class QLabel;
class QPushButton;

namespace tessarine::app {

class BoardIntents;
class BoardSource;

class EmptyState : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { Filtered, EmptyBoard, NoBoard };

  EmptyState(BoardIntents& intents, QWidget* parent = nullptr);
  void show_kind(Kind kind);
  Kind kind() const { return kind_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fit_text();
  QPushButton* button(const char* id, const char* icon, QString label);

  BoardIntents& intents_;
  Kind kind_ = Kind::Filtered;
  QLabel* icon_;
  QLabel* title_;
  QLabel* text_;
  QWidget* buttons_;
  std::vector<QPushButton*> board_buttons_;
  std::vector<QPushButton*> library_buttons_;
};

// Which empty state applies: filtered when a search, tag or colour filter is set, else by
// whether any board exists outside the trash.
EmptyState::Kind empty_state_kind(const BoardSource& source);

}  // namespace tessarine::app
