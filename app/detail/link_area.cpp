/*
 * Builds and paints the central column of an opened link, from the preview card down to the
 * browser button. The constructor creates the widgets once, and show_item then fills them from an
 * item, both at construction and when the caller passes a newer state. A chip click only queues a
 * request to the workspace; the chips, the card and the "Working…" label change when show_item is
 * called again. Painting is divided up: the card draws its tint and icon, each chip its own fill
 * and text, and the area the box behind the chips.
 */
#include "detail/link_area.hpp"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "assets/icon_assets.hpp"
#include "board/header/header_button.hpp"
#include "detail/detail_style.hpp"
#include "detail/preview_picture.hpp"
#include "i18n/i18n.hpp"
#include "i18n/labels.hpp"
#include "items/item_commands.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/library/model/titles.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "theme/theme_palette.hpp"
#include "ui/plain_text.hpp"
#include "ui/qt_text.hpp"
#include "ui/rem.hpp"
#include "workspace/link_previews.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace st = detail_style;

namespace {

int px(double rem_count) { return static_cast<int>(std::lround(rem(rem_count))); }
QColor colour(PaletteRole role) { return tessarine::app::palette().q(role); }

void recolour(QLabel* label, PaletteRole role) {
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, colour(role));
  label->setPalette(pal);
}

// The card that holds the picture (or the globe): rounded, in the accent's tint.
class PreviewCard : public QWidget {
 public:
  using QWidget::QWidget;
  // Points to a string this class does not own; show_item gives it only literals, which outlive
  // the card.
  const char* icon_name = "globe";
  bool show_icon = true;

 protected:
  // The tint comes first and the child picture paints over it, so the card keeps its shape while
  // no picture covers it.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath round;
    round.addRoundedRect(QRectF(rect()), rem(st::kCardRadiusRem), rem(st::kCardRadiusRem));
    p.fillPath(round, colour(PaletteRole::AccentTint));
    if (!show_icon) return;
    const QPixmap pm = render_svg(icon(icon_name), QSize(st::kCardIcon, st::kCardIcon),
                                  colour(PaletteRole::Accent), devicePixelRatioF());
    // Source is the pixmap's full pixel area and target a square in logical units, so the icon
    // keeps its size at any pixel density.
    p.drawPixmap(
        QRectF(QPointF(width() / 2.0 - st::kCardIcon / 2.0, height() / 2.0 - st::kCardIcon / 2.0),
               QSizeF(st::kCardIcon, st::kCardIcon)),
        pm, QRectF(pm.rect()));
  }
};

// A row that gives `label` the column's width up to its maximum, centred, so that a wrapped
// text is as high as its lines at that width. Centring the label itself instead would size it
// by its own hint: narrower than the column, and as high as the text at some other width.
QHBoxLayout* column_wide(QLabel* label) {
  label->setMaximumWidth(st::kLinkColumnMax);
  // Minimum lets the label grow in height but not shrink below its hint, so wrapped lines are not
  // cut off.
  label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  auto* row = new QHBoxLayout;
  row->addStretch(0);
  row->addWidget(label, 1);
  row->addStretch(0);
  return row;
}

}  // namespace

ChoiceChip::ChoiceChip(const char* id, const QString& label, QWidget* parent)
    : QAbstractButton(parent) {
  setObjectName(QLatin1String(id));
  setText(label);
  QFont f = font();
  f.setPixelSize(px(st::kChoiceTextRem));
  f.setWeight(QFont::Medium);
  setFont(f);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  // Makes Qt repaint the chip when the pointer enters or leaves, which the underMouse() choice in
  // paintEvent relies on.
  setAttribute(Qt::WA_Hover);
}

// The mark is separate from the button's own checked state, and a click does not change it: it
// comes from the item's asset through show_item.
void ChoiceChip::set_selected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  update();
}

QSize ChoiceChip::sizeHint() const {
  // The height is what the box leaves inside its padding and 1-pixel border on both sides: a box
  // of 30 with padding 2 would give 30 - 4 - 2 = 24.
  return {2 * px(st::kChoicePaddingRem) + fontMetrics().horizontalAdvance(text()) + 1,
          st::kChoiceBoxHeight - 2 * st::kChoiceBoxPadding - 2};
}

void ChoiceChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (selected_) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour(PaletteRole::Accent));
    p.drawRoundedRect(QRectF(rect()), st::kChoiceRadius, st::kChoiceRadius);
  }
  // Selection wins over hover. An unselected chip fills nothing, so the box painted by LinkArea
  // shows through behind its text.
  p.setPen(colour(selected_      ? PaletteRole::TextOnAccent
                  : underMouse() ? PaletteRole::Text
                                 : PaletteRole::SecondaryText));
  p.drawText(rect(), Qt::AlignCenter, text());
}

LinkArea::LinkArea(Workspace& workspace, const Item& item, QWidget* parent)
    : QWidget(parent), ws_(&workspace), item_id_(item.id) {
  setObjectName(QStringLiteral("link-area"));
  auto* column = new QVBoxLayout(this);
  const int pad = px(st::kLinkPaddingRem);
  column->setContentsMargins(pad, pad, pad, pad);
  column->setSpacing(px(st::kLinkGapRem));
  // This stretch and the equal one at the end centre the column vertically.
  column->addStretch(1);

  auto* card = new PreviewCard(this);
  card_ = card;
  card_->setObjectName(QStringLiteral("link-preview"));
  card_->setMaximumWidth(st::kLinkColumnMax);
  card_->setFixedHeight(st::kLinkCardHeight);
  card_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* in_card = new QVBoxLayout(card_);
  in_card->setContentsMargins(0, 0, 0, 0);
  picture_ = new PreviewPicture(PreviewPicture::Mode::Cover, {}, card_);
  // The same radius as the card's tint, so that the corners of picture and card coincide.
  picture_->set_corner_radius(rem(st::kCardRadiusRem));
  in_card->addWidget(picture_);
  // The card takes the width up to its maximum; what is left goes to both sides alike.
  auto* card_row = new QHBoxLayout;
  card_row->addStretch(0);
  card_row->addWidget(card_, 1);
  card_row->addStretch(0);
  column->addLayout(card_row);

  // The picture choice: a segmented box of two chips, and "Working…" while a fetch runs.
  auto* choice_row = new QHBoxLayout;
  choice_row->setSpacing(px(st::kChoiceRowGapRem));
  auto* box = new QWidget(this);
  // paintEvent finds the box by this name; with another name its surface and border would not be
  // drawn.
  box->setObjectName(QStringLiteral("pic-choice"));
  box->setFixedHeight(st::kChoiceBoxHeight);
  auto* segments = new QHBoxLayout(box);
  // Padding plus the 1-pixel border; ChoiceChip::sizeHint subtracts the same amounts, so the two
  // must change together.
  const int inset = st::kChoiceBoxPadding + 1;
  segments->setContentsMargins(inset, inset, inset, inset);
  segments->setSpacing(st::kChoiceBoxPadding);
  preview_choice_ = new ChoiceChip("pic-preview", ui_qtext(TextId::PreviewImage), box);
  screenshot_choice_ = new ChoiceChip("pic-screenshot", ui_qtext(TextId::PageScreenshot), box);
  segments->addWidget(preview_choice_);
  segments->addWidget(screenshot_choice_);
  // The requests run after the click's own event, against the workspace as it is then.
  connect(preview_choice_, &QAbstractButton::clicked, this, [this] {
    // The lambda holds its own guarded workspace pointer and a copy of the id, not this, so it
    // does not depend on the area still existing when it runs.
    QTimer::singleShot(0, ws_.data(), [ws = ws_, id = item_id_] {
      if (ws) refresh_metadata(*ws, id);
    });
  });
  connect(screenshot_choice_, &QAbstractButton::clicked, this, [this] {
    QTimer::singleShot(0, ws_.data(), [ws = ws_, id = item_id_] {
      if (ws) request_page_snapshot(*ws, id);
    });
  });
  working_ = new QLabel(ui_qtext(TextId::Working), this);
  working_->setObjectName(QStringLiteral("link-working"));
  QFont small = working_->font();
  small.setPixelSize(px(st::kChoiceTextRem));
  working_->setFont(small);
  recolour(working_, PaletteRole::FaintText);
  choice_row->addStretch(1);
  choice_row->addWidget(box);
  choice_row->addWidget(working_);
  choice_row->addStretch(1);
  column->addLayout(choice_row);

  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("link-title"));
  show_plain(title_);
  QFont big = title_->font();
  big.setPixelSize(px(st::kLinkTitleRem));
  big.setWeight(QFont::Bold);
  title_->setFont(big);
  title_->setAlignment(Qt::AlignCenter);
  title_->setWordWrap(true);
  column->addLayout(column_wide(title_));
  host_ = new QLabel(this);
  host_->setObjectName(QStringLiteral("link-host"));
  show_plain(host_);
  host_->setAlignment(Qt::AlignCenter);
  host_->setWordWrap(true);
  recolour(host_, PaletteRole::SecondaryText);
  column->addLayout(column_wide(host_));

  auto* open = new HeaderButton("open-browser", "external-link", HeaderButton::Size::Compact, this);
  open->setObjectName(QStringLiteral("open-browser"));
  open->setText(ui_qtext(TextId::OpenInBrowser));
  open->setFocusPolicy(Qt::NoFocus);
  // Only web and mail addresses reach the desktop (open_link checks).
  connect(open, &QAbstractButton::clicked, this, [this] { open_link(url_); });
  column->addWidget(open, 0, Qt::AlignHCenter);
  column->addStretch(1);

  // Must stay last: show_item uses the card, picture, chips and labels without checking that they
  // exist.
  show_item(item, false);
}

void LinkArea::show_item(const Item& item, bool fetching) {
  // The browser button reads this at the click, so it opens the address of the latest item state.
  url_ = item.url;
  fetching_ = fetching;
  QString path;
  // With the workspace gone, the path stays empty and the card shows its icon.
  if (ws_) {
    if (auto file = store::asset_path(ws_->library(), item))
      path = QFile::decodeName(file->c_str());
  }
  picture_->setVisible(!path.isEmpty());
  picture_->set_file(path);
  // The cast holds because card_ is only ever set to the constructor's PreviewCard.
  auto* card = static_cast<PreviewCard*>(card_);
  card->show_icon = path.isEmpty();
  // Drawn only when there is no picture file: a fetch for a link that already has one leaves the
  // picture in place.
  card->icon_name = fetching ? "loader" : "globe";
  card->update();
  // An item without an asset selects neither chip; with one, its screenshot flag selects exactly
  // one of them.
  preview_choice_->set_selected(item.asset && !item.asset->screenshot);
  screenshot_choice_->set_selected(item.asset && item.asset->screenshot);
  working_->setVisible(fetching);
  const QString title = qstr(item_display_title(item));
  // An unchanged title is neither set nor logged again.
  if (title != title_->text()) {
    title_->setText(title);
    log::debug("Tessarine::ui::detail", "link shows the title {}", title.toStdString());
  }
  host_->setText(qstr(url_host(item.url).value_or(std::string())));
}

// A parent paints before its children, so the chips appear on top of this surface. The box is a
// direct child, so its geometry is already in this widget's coordinates.
void LinkArea::paintEvent(QPaintEvent*) {
  // The choice box: a raised surface with a border.
  auto* box = findChild<QWidget*>(QStringLiteral("pic-choice"));
  if (!box) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour(PaletteRole::Border), 1));
  p.setBrush(colour(PaletteRole::RaisedSurface));
  // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the border within the box:
  // for a height of 30 the lines run at 0.5 and 29.5, covering the first and last pixel rows.
  p.drawRoundedRect(QRectF(box->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), st::kChoiceBoxRadius,
                    st::kChoiceBoxRadius);
}

}  // namespace tessarine::app
