/*
 * Builds the column beside an opened item: tag chips, colour swatches, a block of facts and a
 * button for the original. The constructor creates the fixed frame once, and show_item then fills
 * it from an item and its board, for the first display and for later ones. The chip and swatch
 * rows remember what they last showed and are rebuilt only when that differs. A click on a chip
 * changes the library rather than the chip, so the new state appears only when show_item runs
 * again with the changed item.
 */
#include "detail/item_inspector.hpp"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "board/board_dialogs.hpp"
#include "board/header/header_button.hpp"
#include "detail/detail_style.hpp"
#include "detail/inspector_info.hpp"
#include "detail/inspector_parts.hpp"
#include "i18n/i18n.hpp"
#include "items/item_commands.hpp"
#include "items/item_menu.hpp"
#include "tessarine/base/clock.hpp"
#include "toasts/toast.hpp"
#include "ui/flow_layout.hpp"
#include "ui/qt_text.hpp"
#include "ui/rem.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace st = detail_style;

namespace {

int px(double rem_count) { return static_cast<int>(std::lround(rem(rem_count))); }

// With no focus policy, a click on the button leaves the keyboard focus in the input being edited.
HeaderButton* button(const char* id, const char* icon, TextId label, QWidget* parent) {
  auto* b = new HeaderButton(id, icon, HeaderButton::Size::Compact, parent);
  b->setObjectName(QLatin1String(id));
  b->setText(ui_qtext(label));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

ItemInspector::ItemInspector(Workspace& workspace, const Item& item, QWidget* parent)
    : QWidget(parent), ws_(&workspace), item_id_(item.id), board_id_(item.board), kind_(item.kind) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(px(st::kSideGapRem));
  column->addWidget(field_row(TextId::Tags, build_tags(), this));
  colour_field_ = field_row(TextId::Colours, build_colours(), this);
  column->addWidget(colour_field_);
  info_ = new InfoBlock(this);
  column->addWidget(info_);
  open_original_ = button("open-original", "external-link", TextId::OpenOriginal, this);
  connect(open_original_, &QAbstractButton::clicked, this, [this] {
    if (ws_) open_original(*ws_, item_id_);
  });
  column->addWidget(open_original_, 0, Qt::AlignLeft);
  // Comes last because show_item uses the rows, the info block and the button created above.
  show_item(item, workspace.library().board(item.board));
}

QWidget* ItemInspector::build_tags() {
  chip_row_ = new QWidget(this);
  chip_row_->setObjectName(QStringLiteral("detail-tags"));
  // The column has a width of its own: the tags wrap within it, the new-tag button beside the
  // last chip at the top of its line.
  chips_ = new FlowLayout(chip_row_, px(st::kChipRowGapRem),
                          {.top_aligned = true, .widest_item_hint = true});
  new_tag_ = button("detail-new-tag", "plus", TextId::TagLabel, chip_row_);
  connect(new_tag_, &QAbstractButton::clicked, this, [this] {
    if (ws_)
      open_new_tag_dialog({ws_->window(), ws_->library(), ws_->history()}, board_id_, {item_id_});
  });
  // The row holds this button from the start; rebuild_chips counts on it when it empties the row
  // down to one entry.
  chips_->addWidget(new_tag_);
  return chip_row_;
}

QWidget* ItemInspector::build_colours() {
  swatch_row_ = new QWidget(this);
  swatch_row_->setObjectName(QStringLiteral("detail-colours"));
  auto* row = new QHBoxLayout(swatch_row_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(px(st::kSwatchGapRem));
  return swatch_row_;
}

// A null board gives no tag chips and an empty board title. The info rows are set on each call,
// since they also depend on the current time.
void ItemInspector::show_item(const Item& item, const Board* board) {
  rebuild_chips(item, board);
  rebuild_swatches(item);
  info_->set_rows(info_rows(item, board ? board->title : std::string(), now_ms()));
  // Documents open from their own area's button.
  open_original_->setVisible(item.asset && item.kind != ItemKind::Document);
}

void ItemInspector::rebuild_chips(const Item& item, const Board* board) {
  std::vector<const Tag*> tags = board ? sorted_tags(board->tags) : std::vector<const Tag*>{};
  std::vector<std::string> shown;
  for (const Tag* tag : tags) {
    const bool carried =
        std::find(item.tagIds.begin(), item.tagIds.end(), tag->id) != item.tagIds.end();
    shown.push_back(tag->id.str() + tag->title + tag->color + (carried ? "+" : "-"));
  }
  // The flag tells the first run from a later one with no tags, where both lists are empty.
  if (chips_built_ && shown == chips_shown_) return;
  chips_built_ = true;
  chips_shown_ = std::move(shown);
  // The new-tag button stays last.
  while (chips_->count() > 1) {
    QLayoutItem* taken = chips_->takeAt(0);
    // Later: the chip may be the one whose click changed the library and brought us here.
    taken->widget()->hide();
    // The old chip lives on until the event loop deletes it; without its name, a lookup finds the
    // new chip of the same tag.
    taken->widget()->setObjectName(QString());
    taken->widget()->deleteLater();
    delete taken;
  }
  chips_->removeWidget(new_tag_);
  for (const Tag* tag : tags) {
    const bool carried =
        std::find(item.tagIds.begin(), item.tagIds.end(), tag->id) != item.tagIds.end();
    auto* chip = new TagChip(qstr(tag->title), tag->color, carried, chip_row_);
    chip->setObjectName(QStringLiteral("dtag-") + qstr(tag->id.str()));
    // The handler keeps a copy of the id because the tag pointer need not outlive this call.
    const Id tag_id = tag->id;
    connect(chip, &QAbstractButton::clicked, this, [this, tag_id] {
      if (ws_) toggle_tag_on_items(*ws_, {item_id_}, tag_id);
    });
    chips_->addWidget(chip);
    // A child added to a parent already on screen stays hidden until it is shown.
    chip->show();
  }
  chips_->addWidget(new_tag_);
  chips_->invalidate();
}

void ItemInspector::rebuild_swatches(const Item& item) {
  const std::vector<std::string> colours =
      item.asset ? item.asset->colors.texts() : std::vector<std::string>{};
  // Set before the comparison below: on the first run an item without colours matches the empty
  // remembered list and returns early, yet its field must still be hidden.
  colour_field_->setVisible(!colours.empty());
  if (colours == colours_shown_) return;
  colours_shown_ = colours;
  auto* row = static_cast<QHBoxLayout*>(swatch_row_->layout());
  while (QLayoutItem* taken = row->takeAt(0)) {
    taken->widget()->hide();
    taken->widget()->setObjectName(QString());
    taken->widget()->deleteLater();
    delete taken;
  }
  for (const std::string& c : colours) {
    auto* swatch = new PaletteSwatch(c, swatch_row_);
    // The colour is captured by value, as the list it comes from ends with this call.
    connect(swatch, &QAbstractButton::clicked, this, [this, c] { copy_colour(c); });
    // Equal stretch shares the row's width evenly: four swatches get a quarter each, less the
    // gaps.
    row->addWidget(swatch, 1);
  }
}

void ItemInspector::copy_colour(const std::string& stored) {
  const std::string code = swatch_code(stored);
  QApplication::clipboard()->setText(qstr(code));
  if (ws_) {
    ws_->show_toast(ToastKind::Info,
                    fill_placeholders(ui_text(TextId::CopiedCode), {{"code", code}}));
  }
}

}  // namespace tessarine::app
