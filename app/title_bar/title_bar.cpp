/*
 * Lays out the window's top row and refreshes it from the workspace. The constructor builds the
 * child widgets and takes over the search field, but leaves labels, tooltips and the search icon
 * empty until sync() fills them from the view state, the trash count and the busy status. The view
 * switcher is a child of the bar without being an item of its layout: SwitcherSlot reserves the
 * space and moves the switcher whenever the row is laid out. For that reason sync() ends by
 * resizing the slot and invalidating the row.
 */
#include "title_bar/title_bar.hpp"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpacerItem>

#include "assets/icon_assets.hpp"
#include "blocks/page_heading.hpp"
#include "i18n/i18n.hpp"
#include "tessarine/library/query/query.hpp"
#include "theme/theme_palette.hpp"
#include "title_bar/title_bar_style.hpp"
#include "title_bar/toolbar_button.hpp"
#include "title_bar/trash_drop.hpp"
#include "title_bar/view_switcher.hpp"
#include "ui/qt_text.hpp"
#include "ui/rem.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

// The busy status: one line in the secondary text colour, cut with an ellipsis to the room it
// gets, which may be none at all in a narrow window.
class BusyStatus : public QWidget {
 public:
  explicit BusyStatus(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("busy-status"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMaximumWidth(title_bar_style::kBusyMaxWidth);
    QFont small = font();
    small.setPixelSize(int(std::lround(rem(title_bar_style::kBusyTextRem))));
    // Set on the widget, not just on the painter, because sizeHint() and the eliding in
    // paintEvent() both measure with fontMetrics().
    setFont(small);
  }

  // A new text changes the preferred width, so the layout has to be told through updateGeometry();
  // update() alone would redraw the text in the old room.
  void set_text(const QString& text) {
    text_ = text;
    updateGeometry();
    update();
  }
  const QString& text() const { return text_; }

  QSize sizeHint() const override {
    // A text 100 pixels wide asks for 102; one 300 pixels wide is capped at 240 and gets an
    // ellipsis when painted.
    return {std::min(fontMetrics().horizontalAdvance(text_) + title_bar_style::kLabelEndRoom,
                     title_bar_style::kBusyMaxWidth),
            fontMetrics().height()};
  }
  QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(tessarine::app::palette().q(PaletteRole::SecondaryText));
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(text_, Qt::ElideRight, width()));
  }

 private:
  QString text_;
};

// The free room between the left and the right groups. It keeps at least the switcher's width
// (so a narrow window shrinks the search field rather than covering it) and places the switcher
// whenever the row is laid out.
class TitleBar::SwitcherSlot : public QSpacerItem {
 public:
  SwitcherSlot(TitleBar& bar)
      : QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum), bar_(bar) {}

  // changeSize() does not notify the layout that holds the spacer, so the caller has to invalidate
  // the row afterwards, as sync() does.
  void keep_room(int width) {
    changeSize(width, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
  }

  void setGeometry(const QRect& r) override {
    QSpacerItem::setGeometry(r);
    ViewSwitcher* switcher = bar_.switcher_;
    const QSize size = switcher->sizeHint();
    // The slot keeps one gap on either side of the switcher free, beside the row's own spacing.
    const int gap = bar_.row_->spacing();
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the exclusive
    // edge. A slot starting at 100 and 300 wide with a gap of 8 gives the limits 108 and 392.
    const int x = switcher_x(bar_.width(), size.width(), r.left() + gap, r.right() + 1 - gap);
    switcher->setGeometry(x, (bar_.height() - size.height()) / 2, size.width(), size.height());
  }

 private:
  TitleBar& bar_;
};

// For a bar of 900 and a switcher of 180 the centred position is 360. A slot from 108 to 500
// allows at most 320, so the result is 320; a slot from 400 to 700 pushes it right to 400.
int TitleBar::switcher_x(int bar_width, int switcher_width, int slot_left, int slot_right) {
  const int centred = (bar_width - switcher_width) / 2;
  const int highest = slot_right - switcher_width;
  // A slot narrower than the switcher (only while the window is below its minimum) keeps the
  // switcher at the slot's left.
  return std::max(slot_left, std::min(centred, highest));
}

size_t TitleBar::trash_count(const Workspace& workspace) {
  return workspace.item_index().trash_count();
}

TitleBar::TitleBar(QLineEdit* search, std::function<void(std::vector<Id>)> trash_dropped,
                   QWidget* parent)
    : QWidget(parent), search_(search) {
  setObjectName(QStringLiteral("title-bar"));
  setFixedHeight(title_bar_style::kTitleBarHeight);
  setAutoFillBackground(false);

  switcher_ = new ViewSwitcher(this);
  new_board_ = new ToolbarButton("new-board", "plus", this);
  busy_ = new BusyStatus(this);
  busy_->hide();

  search_box_ = new QWidget(this);
  search_box_->setObjectName(QStringLiteral("search-box"));
  search_box_->setMinimumWidth(title_bar_style::kSearchMinWidth);
  search_box_->setMaximumWidth(title_bar_style::kSearchWidth);
  search_box_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* search_layout = new QHBoxLayout(search_box_);
  search_layout->setContentsMargins(0, 0, 0, 0);
  search_->setParent(search_box_);
  search_->setClearButtonEnabled(true);
  search_->setFixedHeight(title_bar_style::kToolbarButtonHeight);
  install_input_context_menu(search_);
  search_icon_ = search_->addAction(QIcon(), QLineEdit::LeadingPosition);
  search_layout->addWidget(search_);
  // Changing a widget's parent hides it, so the field has to be shown again explicitly.
  search_->show();

  add_note_ = new ToolbarButton("add-note", "notebook-pen", this);
  add_link_ = new ToolbarButton("add-link", "link", this);
  add_images_ = new ToolbarButton("add-images", "image-plus", this);
  trash_drop_ = new TrashDrop(std::move(trash_dropped), this);

  row_ = new QHBoxLayout(this);
  const int gap = int(std::lround(rem(title_bar_style::kTitleBarGapRem)));
  const int side = int(std::lround(rem(title_bar_style::kTitleBarSideRem)));
  row_->setContentsMargins(side, 0, side, 0);
  row_->setSpacing(gap);
  row_->addWidget(new_board_, 0, Qt::AlignVCenter);
  // The slot reads switcher_ and row_ from the bar when it is laid out, so both must be set before
  // the first layout pass. The row owns the slot once it is added.
  slot_ = new SwitcherSlot(*this);
  row_->addItem(slot_);
  row_->addWidget(busy_, 0, Qt::AlignVCenter);
  row_->addWidget(search_box_, 1, Qt::AlignVCenter);
  row_->addWidget(add_note_, 0, Qt::AlignVCenter);
  row_->addWidget(add_link_, 0, Qt::AlignVCenter);
  row_->addWidget(add_images_, 0, Qt::AlignVCenter);
  row_->addWidget(trash_drop_, 0, Qt::AlignVCenter);
  // The switcher was created first and so lies lowest among its siblings. Raising it keeps it on
  // top if a narrow bar makes them overlap.
  switcher_->raise();
}

QWidget* TitleBar::busy() const { return busy_; }

ToolbarButton* TitleBar::trash() const { return trash_drop_->button(); }

void TitleBar::sync(const Workspace& ws) {
  const Palette pal = tessarine::app::palette();
  const board::MainView& view = ws.view_state().view();

  new_board_->setText(ui_qtext(TextId::NewBoard));
  set_text_tooltip(new_board_, tooltip_with_keys(TextId::NewBoard, "shift-cmd-n"));
  set_text_tooltip(add_note_, tooltip_with_keys(TextId::NewNote, "cmd-n"));
  set_text_tooltip(add_link_, tooltip_with_keys(TextId::AddLink, "cmd-l"));
  set_text_tooltip(add_images_, tooltip_with_keys(TextId::AddImages, "cmd-o"));
  set_text_tooltip(trash(), tooltip_with_keys(TextId::Trash, "shift-cmd-t"));
  for (ToolbarButton* add : {add_note_, add_link_, add_images_})
    add->setVisible(view.shows_items());

  const size_t in_trash = trash_count(ws);
  // An empty trash gives an empty text rather than "0", which makes the button fall back to its
  // icon-only width.
  trash()->setText(in_trash ? QString::number(in_trash) : QString());
  trash()->set_selected(view.kind == board::MainView::Kind::Trash);
  // The button's hint depends on the count just set, so this must follow setText(). Going from 9
  // to 10 widens the drop zone along with the button.
  trash_drop_->setFixedSize(trash()->sizeHint());

  const std::optional<std::string>& status = ws.enrichment().busy_status();
  const QString busy = status ? qstr(*status) : QString();
  // Comparing first avoids a new layout request at each sync while the status stays the same.
  if (busy != busy_->text()) {
    busy_->set_text(busy);
    set_text_tooltip(busy_, busy);
  }
  busy_->setVisible(!busy.isEmpty());

  // This icon is a picture coloured here, not at paint time, so a change of appearance reaches it
  // at the next sync().
  search_icon_->setIcon(QIcon(render_svg(
      icon("search"), QSize(title_bar_style::kSearchIconSize, title_bar_style::kSearchIconSize),
      pal.q(PaletteRole::SecondaryText), devicePixelRatioF())));

  switcher_->sync(
      view.kind == board::MainView::Kind::AllItems,
      view.kind == board::MainView::Kind::Boards || view.kind == board::MainView::Kind::Board);
  // Must come after the switcher's sync(), since new labels change its width. The two spacings are
  // the gaps that the slot subtracts again when it places the switcher: 180 wide with a gap of 8
  // reserves 196.
  slot_->keep_room(switcher_->sizeHint().width() + 2 * row_->spacing());
  row_->invalidate();
  update();
}

void TitleBar::paintEvent(QPaintEvent*) {
  const Palette pal = tessarine::app::palette();
  QPainter p(this);
  p.fillRect(rect(), pal.q(PaletteRole::SidePanel));
  p.setPen(pal.q(PaletteRole::Border));
  p.drawLine(0, height() - 1, width(), height() - 1);
}

}  // namespace tessarine::app
