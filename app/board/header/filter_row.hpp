#pragma once
// The header's filter row. On a board: the "All" and "Untagged" chips, a chip per tag of the
// board with its item count (painted: tag_chips.hpp), the "new-tag" button and, when there are
// colours to choose from or to wait for, a divider and the colour filter. On All Items: the
// colour filter alone. The row wraps onto more lines when the window is narrow; the divider
// goes along with the colours.
//
// A tag chip's secondary click opens its menu (rename, colour, delete) and cards dropped on it
// toggle its tag; the edits go through the board's controller, the rename dialog is asked of
// the header's owner.
//
// Its widgets and chips are kept from one frame to the next and only changed where the state
// differs.

#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "board/header/header_state.hpp"

class QLayoutItem;

namespace tessarine::app {

class BoardController;
class ColourFilterRow;
class FilterChip;
class FlowLayout;
class HeaderButton;
class HeaderIntents;
class TagChips;

class FilterRow : public QWidget {
  Q_OBJECT
 public:
  FilterRow(HeaderIntents& intents, BoardController& board, QWidget* parent = nullptr);

  void sync(const HeaderState& state);

  FilterChip* any_chip() const { return any_; }
  FilterChip* untagged_chip() const { return untagged_; }
  TagChips* tag_chips() const { return tags_; }
  HeaderButton* new_tag() const { return new_tag_; }
  ColourFilterRow* colours() const { return colours_; }
  // The menu of a tag chip while it is open.
  QMenu* tag_menu() const { return tag_menu_; }
  // Opens the menu of the chip of `tag` at `global`, its entries made now.
  void open_tag_menu(const Id& tag, QPoint global);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void sync_tags(const HeaderState& state);

  HeaderIntents& intents_;
  BoardController& board_ctl_;
  std::optional<Id> board_;
  FlowLayout* flow_;
  FilterChip* any_;
  FilterChip* untagged_;
  TagChips* tags_;
  // The flow's items of the tag chips, in order (the flow owns them).
  std::vector<QLayoutItem*> tag_items_;
  HeaderButton* new_tag_;
  ColourFilterRow* colours_;
  std::optional<Language> language_;
  QPointer<QMenu> tag_menu_;
};

}  // namespace tessarine::app
