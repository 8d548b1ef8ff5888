#pragma once
// The page of the window's content while it shows All Items or a board: the board header over
// the board body, which takes the rest of the height.

#include <QWidget>

namespace tessarine::app {

class BoardBody;
class BoardController;
class BoardHeader;
class HeaderIntents;

class BoardPage : public QWidget {
  Q_OBJECT
 public:
  // Both act through the body's controller; the header tells `header_intents` the rest.
  BoardPage(BoardController& controller, HeaderIntents& header_intents, QWidget* parent = nullptr);

  BoardHeader* header() const { return header_; }
  BoardBody* body() const { return body_; }

 private:
  BoardHeader* header_;
  BoardBody* body_;
};

}  // namespace tessarine::app
