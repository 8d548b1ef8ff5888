#include "board/header/board_page.hpp"

#include <QVBoxLayout>

#include "board/board_body.hpp"
#include "board/board_controller.hpp"
#include "board/header/board_header.hpp"
#include "main_window/window_host.hpp"

namespace tessarine {

BoardPage::BoardPage(WindowHost& host, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("board-page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  controller_ = new BoardController(host, this);
  header_ = new BoardHeader(host, *controller_, this);
  body_ = new BoardBody(*controller_, this);
  column->addWidget(header_);
  column->addWidget(body_, 1);
}

}  // namespace tessarine
