/*
 * Stacks toast cards in the window's top right corner and removes them again. push() puts a new
 * card at the front of cards_, drops the oldest ones beyond the limit and starts a timer that
 * hides the card. Hiding, by timer or by click, is the one signal for removal: eventFilter() sees
 * it, schedules the deletion and has relayout() close the gap. The card's destroyed signal then
 * takes its pointer out of cards_. The overlay also watches the window, since no layout keeps it
 * in place when the window is resized.
 */
#include "toasts/toast_overlay.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>

#include "assets/icon_assets.hpp"
#include "tessarine/base/log.hpp"
#include "theme/kit_theme.hpp"
#include "theme/theme_palette.hpp"
#include "toasts/toast_style.hpp"
#include "ui/plain_text.hpp"
#include "ui/rem.hpp"

namespace tessarine::app {

namespace {
// One toast: a rounded popover card holding the content row.
class ToastCard : public QWidget {
 public:
  ToastCard(const ToastRecord& record, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("toast"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(toast_style::kPaddingSide, toast_style::kPaddingTopBottom,
                               toast_style::kPaddingSide, toast_style::kPaddingTopBottom);
    layout->addWidget(render_toast_content(record, this));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Palette p = tessarine::app::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), toast_style::kRadius,
                        toast_style::kRadius);
    painter.fillPath(path, p.q(PaletteRole::PopoverSurface));
    painter.setPen(p.q(PaletteRole::Border));
    painter.drawPath(path);
  }
  // A click ends the toast the same way as the timer does: eventFilter() reacts to the hide and
  // deletes the card.
  void mouseReleaseEvent(QMouseEvent*) override { hide(); }
};

// Toasts sit below the window's menu bar.
int window_top_inset(QWidget* window) {
  auto* main = qobject_cast<QMainWindow*>(window);
  // A window that is not a QMainWindow gives a null cast and an inset of 0.
  return main && main->menuBar() ? main->menuBar()->height() : 0;
}

class ToastIcon : public QWidget {
 public:
  ToastIcon(ToastKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    setFixedSize(toast_style::kIconSize, toast_style::kIconBoxHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The colour is read at each paint, so a change of appearance shows at once.
    QPixmap pixmap = render_svg(SvgElement{"icons/" + std::string(toast_icon_name(kind_)) + ".svg"},
                                QSize(toast_style::kIconSize, toast_style::kIconSize),
                                toast_icon_color(kind_, kit_theme()), devicePixelRatioF());
    painter.drawPixmap(0, toast_style::kIconTop, pixmap);
  }

 private:
  ToastKind kind_;
};
}  // namespace

// Both texts go to arg() in one call, which fills the markers in a single pass, so a "%1" inside
// the message is not replaced. plain_as_html() is needed because the label reads its text as HTML.
QWidget* render_toast_content(const ToastRecord& record, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(static_cast<int>(std::lround(rem(toast_style::kIconGapRem))));
  layout->setAlignment(Qt::AlignTop);
  layout->addWidget(new ToastIcon(record.kind, row), 0, Qt::AlignTop);
  // Rich text only for the line height; the message itself is shown as written.
  auto* message = new QLabel(QStringLiteral("<div style=\"line-height: %1px\">%2</div>")
                                 .arg(QString::number(toast_style::kMessageLine),
                                      plain_as_html(QString::fromStdString(record.message))),
                             row);
  message->setObjectName(QStringLiteral("toast-message"));
  // The label's own text is HTML, so the plain message is given separately for assistive tools.
  message->setAccessibleName(QString::fromStdString(record.message));
  message->setTextFormat(Qt::RichText);
  message->setWordWrap(true);
  message->setMinimumWidth(0);
  // Ignoring the preferred width keeps a long message from demanding a wide card; it wraps to
  // whatever width relayout() sets.
  message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  QFont font = message->font();
  font.setPixelSize(toast_style::kTextSize);
  message->setFont(font);
  layout->addWidget(message, 1, Qt::AlignTop);
  return row;
}

ToastOverlay::ToastOverlay(QWidget* window) : QWidget(window) {
  setObjectName(QStringLiteral("notifications"));
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  setAttribute(Qt::WA_NoSystemBackground);
  window->installEventFilter(this);
  hide();
}

void ToastOverlay::push(const Toast& toast) {
  if (!toast.record) return;
  const ToastRecord& record = *toast.record;
  log_.push_back(record);
  log::debug("Tessarine", "toast {}: {}", toast_kind_name(record.kind), record.message);
  auto* card = new ToastCard(record, this);
  // Newest first, so back() is the oldest card and the one to go when there are too many.
  cards_.insert(cards_.begin(), card);
  while (cards_.size() > static_cast<size_t>(kMaxShown)) {
    cards_.back()->deleteLater();
    cards_.pop_back();
  }
  // The card is the timer's context object, so if it is deleted earlier the callback does not run
  // on a dead pointer.
  QTimer::singleShot(kDismissMs, card, [card] { card->hide(); });
  connect(card, &QObject::destroyed, this, [this, card] { std::erase(cards_, card); });
  card->show();
  card->installEventFilter(this);
  relayout();
  show();
  raise();
}

// The result is ordered newest first and leaves out hidden cards that still wait for deletion.
std::vector<QWidget*> ToastOverlay::shown() const {
  std::vector<QWidget*> out;
  for (QWidget* card : cards_) {
    if (card->isVisible()) out.push_back(card);
  }
  return out;
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) relayout();
  // Hiding the window itself is not a dismissal. The search in cards_ also skips cards that push()
  // has already dropped and scheduled for deletion.
  if (event->type() == QEvent::Hide && watched != parent()) {
    auto* card = qobject_cast<QWidget*>(watched);
    if (card && std::find(cards_.begin(), cards_.end(), card) != cards_.end()) {
      card->deleteLater();
      // The relayout waits for the event loop because this filter runs in the middle of the card's
      // own hiding.
      QTimer::singleShot(0, this, [this] { relayout(); });
    }
  }
  // Returning false lets the watched window and cards handle their events as usual.
  return false;
}

void ToastOverlay::relayout() {
  auto* window = parentWidget();
  if (!window) return;
  int y = 0;
  // The full width is used when it fits between the two margins; a window narrower than the
  // margins gives 0, not a negative width.
  const int width =
      std::min(toast_style::kWidth, std::max(0, window->width() - 2 * toast_style::kMargin));
  for (QWidget* card : cards_) {
    if (!card->isVisible()) continue;
    // The wrapped message makes the height depend on the width. A result of zero or less means no
    // such height is available, and the size hint is used.
    int height = card->heightForWidth(width);
    if (height <= 0) height = card->sizeHint().height();
    card->setGeometry(0, y, width, height);
    // Cards 40 and 60 high are placed at 0 and 40 + kGap, and y ends at 100 + 2 * kGap. The
    // overlay's height takes off the last gap, which has no card below it.
    y += height + toast_style::kGap;
  }
  // The overlay covers only its toasts, so the rest of the window keeps its pointer events.
  setGeometry(window->width() - toast_style::kMargin - width,
              toast_style::kMargin + window_top_inset(window), width,
              std::max(0, y - toast_style::kGap));
  if (y == 0) hide();
}

}  // namespace tessarine::app
