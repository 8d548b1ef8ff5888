#pragma once
// The board header: the band above the board body while the window shows All Items or a
// board. Its title row names what is shown and counts the listed items, and carries back to the
// boards home, the rows / free canvas switch, Tidy Up and fit (on a canvas) or the sort menu,
// and zoom out / in; below it the filter row (tag chips and the colour filter).
//
// It holds no state of its own: sync() reads what the board shows through the body's controller
// after the body has laid its list out. The rows / canvas switch, Tidy Up, fit, the sort and the
// zoom act through that controller; going back, renaming and the filters are told to the
// header's owner. A frame that changes nothing the header shows leaves its widgets alone.

#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "board/header/header_state.hpp"

class QHBoxLayout;

namespace tessarine::app {

class BoardController;
class BoardTitle;
class FilterRow;
class HeaderIntents;
class HeaderButton;
class LayoutSwitch;

class BoardHeader : public QWidget {
  Q_OBJECT
 public:
  BoardHeader(HeaderIntents& intents, BoardController& board, QWidget* parent = nullptr);

  void sync();

  // What the header shows now (none before the first sync).
  const std::optional<HeaderState>& shown() const { return shown_; }

  BoardTitle* title() const { return title_; }
  HeaderButton* back() const { return back_; }
  LayoutSwitch* layout_switch() const { return switch_; }
  HeaderButton* tidy() const { return tidy_; }
  HeaderButton* fit() const { return fit_; }
  HeaderButton* sort() const { return sort_; }
  HeaderButton* zoom_out() const { return zoom_out_; }
  HeaderButton* zoom_in() const { return zoom_in_; }
  FilterRow* filter_row() const { return filters_; }
  // The sort menu while it is open.
  QMenu* sort_menu() const { return sort_menu_; }

  // Opens the sort menu under its button, its entries made now.
  void open_sort_menu();

 private:
  void connect_controls();
  void show_texts(const HeaderState& next);
  void show_controls(const HeaderState& next);

  BoardController& board_;
  HeaderIntents& intents_;
  std::optional<HeaderState> shown_;

  BoardTitle* title_;
  HeaderButton* back_;
  LayoutSwitch* switch_;
  HeaderButton* tidy_;
  HeaderButton* fit_;
  HeaderButton* sort_;
  HeaderButton* zoom_out_;
  HeaderButton* zoom_in_;
  FilterRow* filters_;
  QPointer<QMenu> sort_menu_;
};

}  // namespace tessarine::app
