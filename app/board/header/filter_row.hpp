#pragma once
// The header's filter row. On a board: the "All" and "Untagged" chips, a chip per tag of the
// board with its item count, the "new-tag" button and, when there are colours to choose from or
// to wait for, a divider and the colour filter. On All Items: the colour filter alone. The row
// wraps onto more lines when the window is narrow; the divider goes along with the colours.
//
// Its widgets are kept from one frame to the next and only changed where the state differs.

#include <QWidget>
#include <vector>

#include "board/header/header_state.hpp"

namespace tessarine {

class ColourFilterRow;
class FilterChip;
class FlowLayout;
class HeaderButton;
class HeaderIntents;

class FilterRow : public QWidget {
  Q_OBJECT
 public:
  FilterRow(HeaderIntents& intents, QWidget* parent = nullptr);

  void sync(const HeaderState& state);

  FilterChip* any_chip() const { return any_; }
  FilterChip* untagged_chip() const { return untagged_; }
  const std::vector<FilterChip*>& tag_chips() const { return tags_; }
  HeaderButton* new_tag() const { return new_tag_; }
  ColourFilterRow* colours() const { return colours_; }

 private:
  void sync_tags(const HeaderState& state);

  HeaderIntents& intents_;
  std::optional<Id> board_;
  FlowLayout* flow_;
  FilterChip* any_;
  FilterChip* untagged_;
  std::vector<FilterChip*> tags_;
  HeaderButton* new_tag_;
  ColourFilterRow* colours_;
  std::optional<Language> language_;
};

}  // namespace tessarine
