/*
 * Lays out the filter row's controls in one wrapping flow and passes on what is done to them:
 * filter choices, new tags and renames go to the intents, while drops on tags, tag colours and
 * deletions go to the board controller. sync copies a HeaderState into the controls and remembers
 * in board_ which board the new-tag button and the tag menu act on. Tag chips are painted by
 * tags_, with one flow item standing for each, so tags_, tag_items_ and the flow must keep the
 * same number and order.
 */
#include "board/header/filter_row.hpp"

#include <QResizeEvent>
#include <cmath>

#include "board/board_controller.hpp"
#include "board/header/colour_filter.hpp"
#include "board/header/filter_chip.hpp"
#include "board/header/header_button.hpp"
#include "board/header/header_intents.hpp"
#include "board/header/tag_chip_menu.hpp"
#include "board/header/tag_chips.hpp"
#include "i18n/i18n.hpp"
#include "ui/flow_layout.hpp"
#include "ui/qt_text.hpp"
#include "ui/rem.hpp"

namespace tessarine::app {

namespace {

int px(double rems) { return int(std::lround(rem(rems))); }

}  // namespace

FilterRow::FilterRow(HeaderIntents& intents, BoardController& board, QWidget* parent)
    : QWidget(parent), intents_(intents), board_ctl_(board) {
  setObjectName(QStringLiteral("filter-row"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  flow_ = new FlowLayout(this, px(0.375));
  // Each handler made here holds its own copy of the filter, so the argument need not outlive the
  // connect call.
  auto choose = [this](board::TagFilter filter) {
    return [this, filter] { intents_.choose_tag_filter(filter); };
  };
  any_ = new FilterChip(this);
  any_->setObjectName(QStringLiteral("tag-any"));
  connect(any_, &QAbstractButton::clicked, this, choose(board::TagFilter::all()));
  untagged_ = new FilterChip(this);
  untagged_->setObjectName(QStringLiteral("tag-untagged"));
  connect(untagged_, &QAbstractButton::clicked, this, choose(board::TagFilter::untagged()));
  new_tag_ = new HeaderButton("new-tag", "plus", HeaderButton::Size::ExtraSmall, this);
  connect(new_tag_, &QAbstractButton::clicked, this, [this] {
    if (board_) intents_.new_tag(*board_);
  });
  colours_ = new ColourFilterRow(
      [this](query::ColorFamily family) { intents_.toggle_colour_filter(family); }, this);
  tags_ = new TagChips(
      {[this](const Id& tag) { intents_.choose_tag_filter(board::TagFilter::tag_filter(tag)); },
       [this](const Id& tag, QPoint global) { open_tag_menu(tag, global); },
       [this](const Id& tag, const board::ItemDrag& drag) { board_ctl_.tag_on_drop(tag, drag); }},
      this);
  // Under the row's widgets, over the whole row: the chips lie between them.
  tags_->lower();
  // This order gives "All" index 0 and "Untagged" index 1, with the new-tag button and the colours
  // after them; sync_tags counts on it. tags_ stays out of the flow because it covers the whole
  // row.
  for (QWidget* w : {static_cast<QWidget*>(any_), static_cast<QWidget*>(untagged_),
                     static_cast<QWidget*>(new_tag_), static_cast<QWidget*>(colours_)})
    flow_->addWidget(w);
}

void FilterRow::sync(const HeaderState& s) {
  // Empty without a tag row, which turns new-tag clicks and open_tag_menu into no-ops.
  board_ = s.tag_row ? s.board : std::nullopt;
  // language_ starts empty, so the first sync sets the labels whatever the language.
  if (language_ != s.language) {
    any_->set_label(ui_qtext(TextId::AllBoards));
    untagged_->set_label(ui_qtext(TextId::Untagged));
    new_tag_->setText(ui_qtext(TextId::TagLabel));
    new_tag_->updateGeometry();
    language_ = s.language;
  }
  for (QWidget* w : {static_cast<QWidget*>(any_), static_cast<QWidget*>(untagged_),
                     static_cast<QWidget*>(new_tag_)})
    w->setVisible(s.tag_row);
  any_->set_selected(s.tag_filter.kind == board::TagFilter::Kind::All);
  untagged_->set_selected(s.tag_filter.kind == board::TagFilter::Kind::Untagged);
  sync_tags(s);
  colours_->set_divider(s.tag_row);
  colours_->setVisible(s.colour_row);
  // While hidden, the colour row keeps its old swatches; they are brought up to date when it is
  // shown again.
  if (s.colour_row) colours_->sync(s.colours, s.backlog);
  setVisible(s.tag_row || s.colour_row);
  // A changed title or count alters a chip's width even when the number of chips stays, so the
  // flow is invalidated on each sync.
  flow_->invalidate();
}

void FilterRow::sync_tags(const HeaderState& s) {
  // The shared empty list lets the reference below bind without a copy; with no tag row it makes
  // all tag items go.
  static const std::vector<TagChipState> kNone;
  const std::vector<TagChipState>& tags = s.tag_row ? s.tags : kNone;
  // The flow's items go before the chips they stand for. Tag chips stand after "Untagged"
  // (index 1) and before the new-tag button.
  while (tag_items_.size() > tags.size()) {
    tag_items_.pop_back();
    // The size is read after the pop: going from three chips to two takes index 4, the last chip's
    // place. takeAt hands the item over, so it is deleted here.
    delete flow_->takeAt(int(2 + tag_items_.size()));
  }
  // Comes between the two loops, since make_item below takes an index into the chips set here.
  tags_->sync(tags);
  while (tag_items_.size() < tags.size()) {
    QLayoutItem* item = tags_->make_item(tag_items_.size());
    flow_->addItem(item);
    // The new item starts at the end and is moved behind the last tag chip: the first one goes
    // from index 4 to 2, in front of the new-tag button.
    flow_->move_item(flow_->count() - 1, int(2 + tag_items_.size()));
    tag_items_.push_back(item);
  }
}

void FilterRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // No layout sizes tags_, so it follows the row's size here.
  tags_->setGeometry(rect());
}

void FilterRow::open_tag_menu(const Id& tag_id, QPoint global) {
  if (!board_) return;
  if (tag_menu_) tag_menu_->close();
  // The menu's entries capture copies, so they act on the board and tag it was opened for even if
  // a sync changes board_ meanwhile.
  const Id board = *board_;
  const Id tag = tag_id;
  tag_menu_ = tag_chip_menu(this, QStringLiteral("tag-") + QString::fromStdString(tag.str()),
                            {[this, board, tag] { intents_.rename_tag(board, tag); },
                             [this, board, tag](const std::string& color) {
                               board_ctl_.set_tag_color(board, tag, color);
                             },
                             [this, board, tag] { board_ctl_.delete_tag(board, tag); }});
  tag_menu_->popup(global);
}

}  // namespace tessarine::app
