/*
 * Lays out the header's controls and keeps them in step with the board. sync() asks the controller
 * for a HeaderState, compares it with the one last shown and, if they differ, passes it to the
 * texts, the controls and the filter row before storing it in shown_. Clicks run the other way, to
 * the controller or to HeaderIntents. shown_ serves both directions: it is what the next sync
 * compares with, and where the layout and sort handlers look up the current board and order.
 */
#include "board/header/board_header.hpp"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>
#include <cmath>

#include "blocks/page_heading.hpp"
#include "board/board_controller.hpp"
#include "board/board_style.hpp"
#include "board/header/board_title.hpp"
#include "board/header/filter_row.hpp"
#include "board/header/header_button.hpp"
#include "board/header/header_intents.hpp"
#include "board/header/layout_switch.hpp"
#include "i18n/i18n.hpp"
#include "ui/qt_text.hpp"
#include "ui/rem.hpp"

namespace tessarine::app {

namespace {

// Rounds to the nearest pixel, where a plain cast would cut: 14.6 gives 15, not 14.
int px(double rems) { return int(std::lround(rem(rems))); }

// The sort menu lists its entries in this order.
constexpr query::SortOrder kSortOrders[] = {query::SortOrder::Custom, query::SortOrder::Newest,
                                            query::SortOrder::Oldest, query::SortOrder::Title,
                                            query::SortOrder::Kind};

}  // namespace

// Both `intents` and `board` are kept by reference for later clicks and syncs, so they must
// outlive the header.
BoardHeader::BoardHeader(HeaderIntents& intents, BoardController& board, QWidget* parent)
    : QWidget(parent), board_(board), intents_(intents) {
  setObjectName(QStringLiteral("board-header"));
  // As high as its rows need at its width (the filter row wraps); the body takes the rest.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

  title_ = new BoardTitle(this);
  back_ = new HeaderButton("back-to-boards", "chevron-left", HeaderButton::Size::Compact, this);
  switch_ = new LayoutSwitch(this);
  tidy_ = new HeaderButton("canvas-tidy", "", HeaderButton::Size::Compact, this);
  fit_ = new HeaderButton("canvas-fit", "maximize", HeaderButton::Size::Compact, this);
  sort_ = new HeaderButton("sort", "arrow-up-down", HeaderButton::Size::Compact, this);
  zoom_out_ = new HeaderButton("zoom-out", "minus", HeaderButton::Size::Compact, this);
  zoom_in_ = new HeaderButton("zoom-in", "plus", HeaderButton::Size::Compact, this);
  filters_ = new FilterRow(intents, board, this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(board_style::kHeaderSideMargin, px(board_style::kHeaderTopMarginRem),
                             board_style::kHeaderSideMargin,
                             px(board_style::kHeaderBottomMarginRem));
  column->setSpacing(px(board_style::kHeaderGapRem));
  auto* row = new QHBoxLayout();
  row->setSpacing(px(board_style::kHeaderGapRem));
  row->addWidget(back_, 0, Qt::AlignVCenter);
  row->addWidget(title_, 0, Qt::AlignVCenter);
  // Takes the spare width, keeping the back button and title at the left and the controls at the
  // right.
  row->addStretch(1);
  row->addWidget(switch_, 0, Qt::AlignVCenter);
  row->addWidget(tidy_, 0, Qt::AlignVCenter);
  row->addWidget(fit_, 0, Qt::AlignVCenter);
  row->addWidget(sort_, 0, Qt::AlignVCenter);
  // A nested row without spacing, so the two zoom buttons touch despite the gap between the other
  // controls.
  auto* zoom = new QHBoxLayout();
  zoom->setSpacing(0);
  zoom->addWidget(zoom_out_);
  zoom->addWidget(zoom_in_);
  row->addLayout(zoom);
  column->addLayout(row);
  column->addWidget(filters_);
  // Dereferences the buttons and the title, so it must follow their creation.
  connect_controls();
}

// Called once, from the constructor; a second call would make every click act twice.
void BoardHeader::connect_controls() {
  BoardController* board = &board_;
  auto on = [this](QAbstractButton* button, std::function<void()> body) {
    connect(button, &QAbstractButton::clicked, this, std::move(body));
  };
  on(back_, [this] { intents_.show_boards(); });
  for (LayoutSwitchButton* button : {switch_->grid(), switch_->canvas()}) {
    on(button, [this, board, button] {
      // The board is read at the click, not captured, because the header stays while boards
      // change. Before the first sync, or with no board shown, the click does nothing.
      if (shown_ && shown_->board) board->set_board_layout(*shown_->board, button->layout());
    });
  }
  on(tidy_, [board] { board->tidy_up_canvas(); });
  on(fit_, [this, board] {
    // The content is the page the header and the body share.
    const QWidget* content = parentWidget() ? parentWidget() : this;
    board->fit_canvas_to_window(float(content->width()), float(content->height()));
  });
  on(sort_, [this] { open_sort_menu(); });
  on(zoom_out_, [board] { board->zoom_by(-BoardController::kZoomStep); });
  on(zoom_in_, [board] { board->zoom_by(BoardController::kZoomStep); });
  // There is nothing to rename until a sync shows a board.
  title_->set_on_double_click(nullptr);
}

// Closes a menu still open, then builds a new one, so the check mark is worked out at each
// opening. The menu deletes itself on closing, which also clears the QPointer sort_menu_. Before
// the first sync the current order comes from the controller's source.
void BoardHeader::open_sort_menu() {
  if (sort_menu_) sort_menu_->close();
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("sort-menu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const query::SortOrder current = shown_ ? shown_->sort : board_.source().sort();
  BoardController* board = &board_;
  for (query::SortOrder order : kSortOrders) {
    QAction* entry = menu->addAction(qstr(sort_label(order)));
    entry->setCheckable(true);
    entry->setChecked(order == current);
    connect(entry, &QAction::triggered, menu, [board, order] { board->choose_sort(order); });
  }
  sort_menu_ = menu;
  // popup() returns at once, so the menu must outlive this call and can't be a local object.
  menu->popup(sort_->mapToGlobal(QPoint(0, sort_->height() + board_style::kSortMenuGap)));
}

void BoardHeader::sync() {
  HeaderState next = header_state(board_);
  if (shown_ && *shown_ == next) return;
  show_texts(next);
  show_controls(next);
  filters_->sync(next);
  // Stored last: show_texts() compares `next` with the old shown_ to find a changed board or
  // language. Stored earlier, the two would always match and the listener and tooltips would go
  // stale.
  shown_ = std::move(next);
}

void BoardHeader::show_texts(const HeaderState& next) {
  title_->set_texts(next.emoji ? qstr(*next.emoji) : QString(), qstr(next.title), qstr(next.count));
  // The listener holds the board's id by value, so it is replaced when the board changes. A mere
  // change of title or count keeps it. On the first sync shown_ is empty, so this block and the
  // language block both run.
  if (!shown_ || shown_->board != next.board) {
    if (next.board) {
      title_->set_on_double_click([this, board = *next.board] { intents_.rename_board(board); });
    } else {
      title_->set_on_double_click(nullptr);
    }
  }
  // These texts depend on the language alone. The labels of fit and sort also follow the zoom and
  // the order, so they are set below each time.
  if (!shown_ || shown_->language != next.language) {
    set_text_tooltip(back_, tooltip_with_keys(TextId::Boards, "cmd-1"));
    switch_->set_tooltips(ui_qtext(TextId::Rows),
                          tooltip_with_keys(TextId::CanvasHint, "shift-cmd-l"));
    tidy_->setText(ui_qtext(TextId::TidyUp));
    set_text_tooltip(tidy_, ui_qtext(TextId::TidyUpHint));
    set_text_tooltip(fit_, ui_qtext(TextId::FitHint));
    set_text_tooltip(zoom_out_, tooltip_with_keys(TextId::Smaller, "cmd--"));
    set_text_tooltip(zoom_in_, tooltip_with_keys(TextId::Larger, "cmd-+"));
  }
  fit_->setText(qstr(next.zoom));
  sort_->setText(qstr(sort_label(next.sort)));
}

// Tidy Up and fit share the row with the sort button by turns: a canvas shows the first two, other
// views the sort. Without a layout in the state, the switch is hidden.
void BoardHeader::show_controls(const HeaderState& next) {
  back_->setVisible(next.board_mode);
  switch_->setVisible(next.layout.has_value());
  if (next.layout) switch_->show_layout(*next.layout);
  tidy_->setVisible(next.canvas());
  fit_->setVisible(next.canvas());
  sort_->setVisible(!next.canvas());
  // Labels change the buttons' widths.
  for (HeaderButton* b : {tidy_, fit_, sort_}) b->updateGeometry();
}

}  // namespace tessarine::app
