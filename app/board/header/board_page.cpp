/*
 * Stacks the header over the body and gives both the same controller, so the header's buttons act
 * on the body below.
 */
#include "board/header/board_page.hpp"

#include <QVBoxLayout>

#include "board/board_body.hpp"
#include "board/header/board_header.hpp"

namespace tessarine::app {

BoardPage::BoardPage(BoardController& controller, HeaderIntents& header_intents, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("board-page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new BoardHeader(header_intents, controller, this);
  body_ = new BoardBody(controller, this);
  column->addWidget(header_);
  // Stretch 1 against the header's 0 sends spare height here.
  column->addWidget(body_, 1);
}

}  // namespace tessarine::app
