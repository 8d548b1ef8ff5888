/*
 * Fills the boards home when it has no card to show, as a centred column of icon, title, text and
 * a row of two buttons. The constructor builds the widgets once and leaves them blank; show_for()
 * then gives them their texts, icons and colours for the welcome or the no-match form. It can be
 * called again at any time, and has to be for a new language or theme to show. Button clicks go
 * straight to the intents, which must outlive this widget.
 */
#include "home/home_empty_state.hpp"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "assets/icon_assets.hpp"
#include "dialogs/dialog_parts.hpp"
#include "home/home_intents.hpp"
#include "home/home_style.hpp"
#include "i18n/i18n.hpp"
#include "theme/theme_palette.hpp"
#include "ui/wrapped_label.hpp"

namespace tessarine::app {

namespace {

constexpr std::string_view kPasteKeys = "Ctrl+V";

QLabel* centred_label(int pixels, QFont::Weight weight, QWidget* parent) {
  auto* label = new QLabel(parent);
  // Plain text keeps Qt from reading markup into a translated string.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPixelSize(pixels);
  font.setWeight(weight);
  label->setFont(font);
  return label;
}

QPushButton* action_button(const char* id, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QString::fromLatin1(id));
  button->setCursor(Qt::PointingHandCursor);
  button->setMinimumHeight(home_style::kEmptyButtonMinHeight);
  return button;
}

}  // namespace

HomeEmptyState::HomeEmptyState(HomeIntents& intents, QWidget* parent)
    : QWidget(parent), intents_(intents) {
  setObjectName(QStringLiteral("boards-home-empty"));
  auto* column = new QVBoxLayout(this);
  const int margin = home_style::kEmptyMargin;
  column->setContentsMargins(margin, margin, margin, margin);
  column->setSpacing(home_style::kEmptyGap);
  // Two parts of the spare height go above and three below, so with 100 pixels to spare the
  // content starts 40 down, a little above the middle.
  column->addStretch(2);
  icon_ = new QLabel(this);
  icon_->setAlignment(Qt::AlignCenter);
  column->addWidget(icon_);
  title_ = centred_label(home_style::kEmptyTitleSize, QFont::DemiBold, this);
  title_->setObjectName(QStringLiteral("empty-title"));
  column->addWidget(title_);
  text_ = centred_label(home_style::kEmptyTextSize, QFont::Normal, this);
  text_->setObjectName(QStringLiteral("empty-text"));
  column->addWidget(text_, 0, Qt::AlignHCenter);

  buttons_ = new QWidget(this);
  auto* row = new QHBoxLayout(buttons_);
  row->setContentsMargins(0, home_style::kEmptyButtonsTop, 0, 0);
  row->setSpacing(home_style::kEmptyGap);
  new_board_ = action_button("first-board", buttons_);
  import_ = action_button("first-import", buttons_);
  row->addStretch(1);
  row->addWidget(new_board_);
  row->addWidget(import_);
  row->addStretch(1);
  column->addWidget(buttons_);
  column->addStretch(3);

  connect(new_board_, &QPushButton::clicked, this, [this] { intents_.new_board(); });
  connect(import_, &QPushButton::clicked, this, [this] { intents_.import_library(); });
  // Comes last because it writes to every label and button made above.
  show_for(false);
}

void HomeEmptyState::show_for(bool searching) {
  searching_ = searching;
  const Palette pal = tessarine::app::palette();
  // Drawn at the current device pixel ratio; a later change of screen scale shows only after the
  // next call.
  icon_->setPixmap(render_svg(icon(searching ? "search-x" : "layout-dashboard"),
                              QSize(home_style::kEmptyIconSize, home_style::kEmptyIconSize),
                              pal.q(PaletteRole::FaintText), devicePixelRatioF()));
  if (searching) {
    title_->setText(ui_qtext(TextId::NoBoardsMatch));
    text_->setText(ui_qtext(TextId::TryAnotherName));
  } else {
    title_->setText(ui_qtext(TextId::WelcomeTitle));
    text_->setText(qstr(fill_placeholders(ui_text(TextId::WelcomeHint), {{"key", kPasteKeys}})));
  }
  QPalette text_palette = text_->palette();
  text_palette.setColor(QPalette::WindowText, pal.q(PaletteRole::SecondaryText));
  text_->setPalette(text_palette);
  QPalette title_palette = title_->palette();
  title_palette.setColor(QPalette::WindowText, pal.q(PaletteRole::Text));
  title_->setPalette(title_palette);
  new_board_->setText(ui_qtext(TextId::NewBoard));
  new_board_->setIcon(QIcon(render_svg(
      icon("plus"), QSize(home_style::kEmptyButtonIconSize, home_style::kEmptyButtonIconSize),
      pal.q(PaletteRole::Text), devicePixelRatioF())));
  import_->setText(ui_qtext(TextId::ImportFromTessarine));
  // Hiding the container takes both buttons and their top margin out of the column.
  buttons_->setVisible(!searching);
  // The new text may wrap differently at the same width, and no resize event would follow to refit
  // it.
  fit_text();
}

void HomeEmptyState::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fit_text();
}

// The column's side margins are taken off first: a 400 pixel wide widget offers the text 400 - 64
// = 336, and from 504 up the offer reaches the 440 limit.
void HomeEmptyState::fit_text() {
  fit_wrapped_label(text_, width() - 2 * home_style::kEmptyMargin, home_style::kEmptyTextMaxWidth);
}

void HomeEmptyState::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), tessarine::app::palette().q(PaletteRole::WindowBackground));
}

}  // namespace tessarine::app
