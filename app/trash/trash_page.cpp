/*
 * Lays out a heading row above the trash list and keeps both in step with the library, the
 * language and the theme mode. Showing the page or calling sync() on a visible one refreshes the
 * heading if needed, then the list, then the button's visibility. Emptying goes through a
 * confirmation dialog before the owner is told.
 */
#include "trash/trash_page.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "blocks/page_heading.hpp"
#include "dialogs/dialog_parts.hpp"
#include "i18n/i18n.hpp"
#include "theme/kit_theme.hpp"
#include "theme/theme_palette.hpp"
#include "trash/empty_trash_dialog.hpp"
#include "trash/trash_list.hpp"
#include "trash/trash_style.hpp"

namespace tessarine::app {

TrashPage::TrashPage(const TrashSource& source, TrashIntents& intents, QWidget* parent)
    : QWidget(parent), intents_(intents) {
  setObjectName(QStringLiteral("trash-page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(trash_style::kPageSideMargin, trash_style::kPageTopMargin,
                             trash_style::kPageSideMargin, 0);
  column->setSpacing(trash_style::kPageGap);
  header_ = new QHBoxLayout();
  header_->setContentsMargins(trash_style::kHeaderSideMargin, 0, trash_style::kHeaderSideMargin, 0);
  header_->setSpacing(trash_style::kHeaderGap);
  // The label stays blank until sync() sets it together with the heading, in the language of that
  // moment.
  empty_ = dialog_button("empty-trash", QString(), this);
  empty_->setCursor(Qt::PointingHandCursor);
  header_->addStretch(1);
  header_->addWidget(empty_, 0, Qt::AlignBottom);
  column->addLayout(header_);
  list_ = new TrashList(source, intents, this);
  column->addWidget(list_, 1);

  // Empty Trash asks first; only the confirmation tells the owner.
  auto empty_trash = [this] { intents_.empty_trash(); };
  connect(empty_, &QPushButton::clicked, this,
          [this, empty_trash] { confirm_empty_trash(window(), empty_trash, this); });
  sync();
}

void TrashPage::sync() {
  if (!isVisible()) return;
  const int language = static_cast<int>(current_language());
  const int mode = static_cast<int>(kit_theme().mode);
  // Both remembered values start at -1, so the first sync of a visible page builds the heading.
  // Later syncs replace it only when language or mode differs.
  if (language != heading_language_ || mode != heading_mode_) {
    heading_language_ = language;
    heading_mode_ = mode;
    // Deleted from the event loop and not on the spot, so events still under way for the old
    // heading do not meet a destroyed widget.
    if (heading_) heading_->deleteLater();
    const std::string days = std::to_string(kKeepDays);
    heading_ = page_heading(
        ui_qtext(TextId::Trash),
        qstr(fill_placeholders(ui_text(TextId::DeletedAfterDays), {{"n", days}})), this);
    heading_->setObjectName(QStringLiteral("trash-heading"));
    header_->insertWidget(0, heading_, 0, Qt::AlignBottom);
    empty_->setText(ui_qtext(TextId::EmptyTrash));
  }
  list_->sync();
  // Comes after the list's sync, as it reads the entries that sync has just loaded.
  empty_->setVisible(!list_->entries().empty());
}

void TrashPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The page already counts as visible when this event arrives, so sync() does not return early
  // and catches up on changes made while it was hidden.
  sync();
}

void TrashPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), tessarine::app::palette().q(PaletteRole::WindowBackground));
}

}  // namespace tessarine::app
