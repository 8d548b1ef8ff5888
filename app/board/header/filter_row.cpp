#include "board/header/filter_row.hpp"

#include <QPainter>
#include <cmath>

#include "board/board_controller.hpp"
#include "board/header/colour_filter.hpp"
#include "board/header/filter_chip.hpp"
#include "board/header/header_button.hpp"
#include "board/header/header_intents.hpp"
#include "board/header/tag_chip_menu.hpp"
#include "i18n/i18n.hpp"
#include "theme/color.hpp"
#include "theme/theme_palette.hpp"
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
  for (QWidget* w : {static_cast<QWidget*>(any_), static_cast<QWidget*>(untagged_),
                     static_cast<QWidget*>(new_tag_), static_cast<QWidget*>(colours_)})
    flow_->addWidget(w);
}

void FilterRow::sync(const HeaderState& s) {
  board_ = s.tag_row ? s.board : std::nullopt;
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
  if (s.colour_row) colours_->sync(s.colours, s.backlog);
  setVisible(s.tag_row || s.colour_row);
  flow_->invalidate();
}

void FilterRow::sync_tags(const HeaderState& s) {
  const size_t wanted = s.tag_row ? s.tags.size() : 0;
  while (tags_.size() < wanted) {
    auto* chip = new FilterChip(this);
    connect(chip, &QAbstractButton::clicked, this, [this, chip] {
      if (chip->tag()) intents_.choose_tag_filter(board::TagFilter::tag_filter(*chip->tag()));
    });
    chip->set_menu_action([this, chip](QPoint global) { open_tag_menu(chip, global); });
    chip->set_drop_action([this, chip](const board::ItemDrag& drag) {
      if (chip->tag()) board_ctl_.tag_on_drop(*chip->tag(), drag);
    });
    // Tag chips stand after "Untagged" (index 1) and before the new-tag button.
    flow_->addWidget(chip);
    flow_->move_item(flow_->count() - 1, int(2 + tags_.size()));
    tags_.push_back(chip);
  }
  while (tags_.size() > wanted) {
    delete tags_.back();
    tags_.pop_back();
  }
  for (size_t i = 0; i < wanted; ++i) {
    const TagChipState& tag = s.tags[i];
    FilterChip* chip = tags_[i];
    chip->set_tag(tag.id);
    chip->set_label(qstr(tag.title));
    chip->set_dot(to_qcolor(parse_hex_color(tag.color)));
    chip->set_count(tag.count);
    chip->set_selected(tag.selected);
    chip->show();
  }
}

void FilterRow::open_tag_menu(FilterChip* chip, QPoint global) {
  if (!board_ || !chip->tag()) return;
  if (tag_menu_) tag_menu_->close();
  const Id board = *board_;
  const Id tag = *chip->tag();
  tag_menu_ = tag_chip_menu(this, chip->objectName(),
                            {[this, board, tag] { intents_.rename_tag(board, tag); },
                             [this, board, tag](const std::string& color) {
                               board_ctl_.set_tag_color(board, tag, color);
                             },
                             [this, board, tag] { board_ctl_.delete_tag(board, tag); }});
  tag_menu_->popup(global);
}

}  // namespace tessarine::app
