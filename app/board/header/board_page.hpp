#pragma once
// The page of the window's content while it shows All Items or a board: the board header over
// the board body, which takes the rest of the height.

#include <QWidget>

namespace tessarine {

class BoardBody;
class BoardHeader;
class WindowHost;

class BoardPage : public QWidget {
  Q_OBJECT
 public:
  BoardPage(WindowHost& host, QWidget* parent = nullptr);

  BoardHeader* header() const { return header_; }
  BoardBody* body() const { return body_; }

 private:
  BoardHeader* header_;
  BoardBody* body_;
};

}  // namespace tessarine
