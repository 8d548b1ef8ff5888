#pragma once
// The board header: the band above the board body while the window shows All Items or a
// board. Its title row names what is shown and counts the listed items, and carries back to the
// boards home, the rows / free canvas switch, Tidy Up and fit (on a canvas) or the sort menu,
// and zoom out / in; below it the filter row (tag chips and the colour filter).
//
// It holds no state of its own: sync() reads the window's state after the body has laid its
// list out, and every control acts on the workspace. A frame that changes nothing the header
// shows leaves its widgets alone.

#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "board/header/header_state.hpp"

class QHBoxLayout;

namespace tessarine {

class BoardController;
class BoardTitle;
class FilterRow;
class HeaderButton;
class LayoutSwitch;
class WindowHost;
class Workspace;

class BoardHeader : public QWidget {
  Q_OBJECT
 public:
  BoardHeader(WindowHost& host, BoardController& board, QWidget* parent = nullptr);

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

  WindowHost& host_;
  BoardController& board_;
  QPointer<Workspace> ws_;
  HeaderCounts counts_;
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

}  // namespace tessarine
