/*
 * Turns the home's last painted frame into elements for accessibility tools. The adapter reads the
 * element ids the home recorded while painting, keeps the cards, and looks each board up in the
 * home's sections for its name.
 */
#include "home/boards_home_accessible.hpp"

#include "home/boards_home.hpp"
#include "ui/painted_accessible.hpp"

namespace tessarine::app {

namespace {

class BoardsHomeAdapter : public PaintedAdapter {
 public:
  explicit BoardsHomeAdapter(BoardsHome& home) : home_(home) {}

  QWidget* surface() const override { return home_.viewport(); }

  std::vector<PaintedElement> elements() const override {
    std::vector<PaintedElement> out;
    for (const BoardsHome::Painted& painted : home_.painted()) {
      // "{section}-board-{id}": the card itself, not its star.
      const auto at = painted.id.rfind("-board-");
      // The last match is taken because the section title before it is free text: "All-board-42"
      // gives 3, and 3 + 7 is where "42" starts.
      if (at == std::string::npos) continue;
      const std::string board_id = painted.id.substr(at + 7);
      if (const Board* board = find(board_id)) {
        QString name = QString::fromStdString(board->title);
        if (board->emoji && !board->emoji->empty()) {
          name = QString::fromStdString(*board->emoji) + QLatin1Char(' ') + name;
        }
        out.push_back({painted.id, name, painted.rect, false, false});
      }
    }
    return out;
  }

 private:
  const Board* find(const std::string& id) const {
    for (const auto& section : home_.sections()) {
      for (const auto& card : section.cards) {
        // A starred board may sit in two sections; either copy gives the same name.
        if (card.board.id.str() == id) return &card.board;
      }
    }
    return nullptr;
  }

  BoardsHome& home_;
};

}  // namespace

QAccessibleInterface* boards_home_accessible(QObject* object) {
  return painted_view_accessible<BoardsHome, BoardsHomeAdapter>(object);
}

}  // namespace tessarine::app
