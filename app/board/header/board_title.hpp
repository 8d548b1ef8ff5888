#pragma once
// The title block of the board header ("board-title"): the board's emoji, its title on one line
// cut with an ellipsis, and the item count, all standing on one bottom line. The block gives up
// width down to nothing; the title gives it up first, the count never.

#include <QString>
#include <QWidget>
#include <functional>

#include "board/board_style.hpp"

namespace tessarine::app {

class BoardTitle : public QWidget {
  Q_OBJECT
 public:
  explicit BoardTitle(QWidget* parent = nullptr);

  // An empty emoji draws none. Repaints only what changed.
  void set_texts(const QString& emoji, const QString& title, const QString& count);
  // The listener of a double (or triple) click with the mouse; none leaves clicks alone.
  void set_on_double_click(std::function<void()> listener);

  const QString& emoji() const { return emoji_; }
  const QString& title() const { return title_; }
  const QString& count() const { return count_; }

  // Where each part is drawn at the block's present width, in its own coordinates, and the
  // title as drawn (elided).
  struct Parts {
    QRect emoji, title, count;
    QString shown_title;
  };
  Parts parts() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, board_style::kTitleHeight}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int gap() const;

  QFont emoji_font_, title_font_, count_font_;
  QString emoji_, title_, count_;
  std::function<void()> on_double_click_;
};

}  // namespace tessarine::app
