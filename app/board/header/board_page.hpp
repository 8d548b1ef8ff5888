#pragma once
// The page of the window's content while it shows All Items or a board: the board header over
// the board body, which takes the rest of the height.

#include <QWidget>

namespace tessarine {

class BoardBody;
class BoardController;
class BoardHeader;
class WindowHost;

class BoardPage : public QWidget {
  Q_OBJECT
 public:
  BoardPage(WindowHost& host, QWidget* parent = nullptr);

  BoardHeader* header() const { return header_; }
  BoardBody* body() const { return body_; }
  // The controller of the body, which the header acts through too.
  BoardController& controller() const { return *controller_; }

 private:
  BoardController* controller_;
  BoardHeader* header_;
  BoardBody* body_;
};

}  // namespace tessarine
