/*
 * Fills the board body when there are no items to list, with an icon, a title, a hint and, where
 * they help, buttons. empty_state_kind() picks the case from the filters and the library. The
 * constructor builds the widgets and both button groups once; show_kind() then swaps the icon and
 * texts and shows the group that fits. Clicks leave through BoardIntents as an EmptyStateAction.
 * The hint is fitted again after a change of kind and after a resize, since its wrapping depends
 * on both its text and the width.
 */
#include "board/empty_state.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "assets/icon_assets.hpp"
#include "board/board_intents.hpp"
#include "board/board_source.hpp"
#include "board/board_style.hpp"
#include "i18n/i18n.hpp"
#include "theme/theme_palette.hpp"
#include "ui/qt_text.hpp"
#include "ui/rem.hpp"
#include "ui/wrapped_label.hpp"

namespace tessarine::app {

namespace {

// The paste shortcut as this system writes it.
constexpr std::string_view kPasteKey = "Ctrl+V";

// Puts the paste shortcut in the text's "key" placeholder, so translations needn't spell it out.
QString with_key(TextId id) { return qstr(fill_placeholders(ui_text(id), {{"key", kPasteKey}})); }

}  // namespace

EmptyState::Kind empty_state_kind(const BoardSource& source) {
  const bool filtered = !source.search_text().empty() ||
                        source.tag_filter().kind != board::TagFilter::Kind::All ||
                        source.colour_filter().has_value();
  // Filters are tested before the library: a search in a library without boards still gives
  // Filtered, not NoBoard.
  if (filtered) return EmptyState::Kind::Filtered;
  return query::sorted_boards(source.library()).empty() ? EmptyState::Kind::NoBoard
                                                        : EmptyState::Kind::EmptyBoard;
}

// `intents` is kept by reference and called on each button click, so it must outlive this widget.
EmptyState::EmptyState(BoardIntents& intents, QWidget* parent)
    : QWidget(parent), intents_(intents) {
  setObjectName(QStringLiteral("empty-state"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, board_style::kEmptyBottomMargin);
  column->setSpacing(int(rem(board_style::kEmptyGapRem)));
  // This stretch and the equal one at the end centre the block; the bottom margin lifts that
  // centre by half its size.
  column->addStretch(1);
  icon_ = new QLabel(this);
  icon_->setAlignment(Qt::AlignCenter);
  title_ = new QLabel(this);
  title_->setAlignment(Qt::AlignCenter);
  QFont title_font = title_->font();
  title_font.setPixelSize(int(rem(board_style::kEmptyTitleTextRem)));
  title_font.setWeight(QFont::DemiBold);
  title_->setFont(title_font);
  text_ = new QLabel(this);
  text_->setAlignment(Qt::AlignCenter);
  text_->setWordWrap(true);
  buttons_ = new QWidget(this);
  auto* row = new QHBoxLayout(buttons_);
  row->setContentsMargins(0, int(rem(board_style::kEmptyButtonsTopRem)), 0, 0);
  row->setSpacing(int(rem(board_style::kEmptyButtonGapRem)));
  column->addWidget(icon_, 0, Qt::AlignHCenter);
  column->addWidget(title_, 0, Qt::AlignHCenter);
  column->addWidget(text_, 0, Qt::AlignHCenter);
  column->addWidget(buttons_, 0, Qt::AlignHCenter);
  column->addStretch(1);

  // Runs only inside this constructor, so capturing by reference is fine here. The click handler
  // lives on, so it takes `action` by value.
  auto add = [&](std::vector<QPushButton*>& group, const char* id, const char* icon, TextId label,
                 EmptyStateAction action) {
    QPushButton* b = button(id, icon, ui_qtext(label));
    row->addWidget(b);
    group.push_back(b);
    connect(b, &QPushButton::clicked, this,
            [this, action] { intents_.empty_state_action(action); });
  };
  add(board_buttons_, "empty-images", "image-plus", TextId::AddImages, EmptyStateAction::AddImages);
  add(board_buttons_, "empty-link", "link", TextId::AddLink, EmptyStateAction::AddLink);
  add(board_buttons_, "empty-note", "notebook-pen", TextId::NewNote, EmptyStateAction::NewNote);
  add(library_buttons_, "empty-new-board", nullptr, TextId::NewBoard, EmptyStateAction::NewBoard);
  add(library_buttons_, "empty-import", nullptr, TextId::ImportMenu, EmptyStateAction::Import);
  // Comes last because show_kind() needs the labels and both filled button groups. It hides the
  // two groups, leaving the widget in step with the initial kind_.
  show_kind(Kind::Filtered);
}

QPushButton* EmptyState::button(const char* id, const char* icon_name, QString label) {
  auto* b = new QPushButton(std::move(label), buttons_);
  b->setObjectName(QString::fromLatin1(id));
  // A click leaves the keyboard focus where it was.
  b->setFocusPolicy(Qt::NoFocus);
  // A null name gives a text-only button, as the two library buttons have.
  if (icon_name) {
    const QPixmap pm =
        render_svg(icon(icon_name),
                   QSize(board_style::kEmptyButtonIconSize, board_style::kEmptyButtonIconSize),
                   tessarine::app::palette().q(PaletteRole::Text), devicePixelRatioF());
    b->setIcon(QIcon(pm));
  }
  return b;
}

// There is no early return for an unchanged kind: calling it again with the same one renders the
// icon anew and reads the texts and the hint's colour afresh.
void EmptyState::show_kind(Kind kind) {
  kind_ = kind;
  const Palette pal = tessarine::app::palette();
  const bool filtered = kind == Kind::Filtered;
  icon_->setPixmap(render_svg(icon(filtered ? "search-x" : "images"),
                              QSize(board_style::kEmptyIconSize, board_style::kEmptyIconSize),
                              pal.q(PaletteRole::FaintText), devicePixelRatioF()));
  switch (kind) {
    case Kind::Filtered:
      title_->setText(ui_qtext(TextId::NothingMatches));
      text_->setText(ui_qtext(TextId::NothingMatchesHint));
      break;
    case Kind::EmptyBoard:
      title_->setText(ui_qtext(TextId::BoardIsEmpty));
      text_->setText(with_key(TextId::BoardIsEmptyHint));
      break;
    case Kind::NoBoard:
      title_->setText(ui_qtext(TextId::FirstBoardTitle));
      text_->setText(with_key(TextId::FirstBoardHint));
      break;
  }
  // Starts from the label's own palette so that just the text colour changes and its other roles
  // stay.
  QPalette text_palette = text_->palette();
  text_palette.setColor(QPalette::WindowText, pal.q(PaletteRole::SecondaryText));
  text_->setPalette(text_palette);
  for (QPushButton* b : board_buttons_) b->setVisible(kind == Kind::EmptyBoard);
  for (QPushButton* b : library_buttons_) b->setVisible(kind == Kind::NoBoard);
  // Hidden as a whole while filtering, so the row's top margin takes no room in the column either.
  buttons_->setVisible(kind != Kind::Filtered);
  // The new hint may wrap to another number of lines, and no resize need follow to fit it.
  fit_text();
}

void EmptyState::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fit_text();
}

void EmptyState::fit_text() {
  fit_wrapped_label(text_, width() - board_style::kEmptyTextSideRoom,
                    board_style::kEmptyTextMaxWidth);
}

// Draws nothing of its own; the child labels and buttons paint themselves.
void EmptyState::paintEvent(QPaintEvent*) {}

}  // namespace tessarine::app
