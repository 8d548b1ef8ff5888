/*
 * Runs a drag of items inside the window and turns it into a system drag once the pointer leaves.
 * begin stores the drag and makes a hidden preview; each move shifts the preview and tells the
 * drop target under the pointer; drop offers the items to the target there. Targets get
 * item_drag_over while the pointer is on them and item_drag_left when it goes elsewhere or the
 * drag ends. drag_ is set only while such a drag runs, and move and drop do nothing without it.
 */
#include "board/item_drag.hpp"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <cmath>

#include "board/board_style.hpp"
#include "theme/theme_palette.hpp"
#include "ui/rem.hpp"
#include "ui/text_drawing.hpp"

namespace tessarine::app {

bool is_item_drag(const QMimeData* mime) {
  return mime && mime->hasFormat(QString::fromLatin1(kItemDragMime));
}

namespace {

const QPoint kPreviewOffset(board_style::kDragPreviewOffset, board_style::kDragPreviewOffset);

QFont preview_font() { return card_font(rem(board_style::kDragPreviewTextRem), QFont::DemiBold); }

QSize box_size(const QString& label) {
  const QFontMetricsF metrics(preview_font());
  // Rounded up: a box cut short by a fraction of a pixel would cut the label with "…".
  const qreal text = std::ceil(metrics.horizontalAdvance(label)) + 1;
  // A text width of 80.3 becomes 82 before padding. The minimum is applied last, so it would win
  // over the maximum.
  const int w = int(std::min<qreal>(text + 2 * rem(board_style::kDragPreviewPadXRem),
                                    board_style::kDragPreviewMaxWidth));
  return {std::max(w, board_style::kDragPreviewMinWidth),
          int(std::ceil(metrics.height() + 2 * rem(board_style::kDragPreviewPadYRem)))};
}

QSize preview_size(const QString& label) {
  return box_size(label) + QSize(2 * board_style::kDragShadowSide,
                                 board_style::kDragShadowSide + board_style::kDragShadowBottom);
}

// The label on the accent, white, over a soft two-layer shadow.
void paint_preview(QPainter& p, const QRectF& area, const QString& label) {
  const Palette pal = palette();
  const QRectF box(
      area.topLeft() + QPointF(board_style::kDragShadowSide, board_style::kDragShadowSide),
      QSizeF(box_size(label)));
  const qreal radius = rem(board_style::kDragPreviewRadiusRem);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // Each further layer falls lower and spreads a pixel more to the sides; where the faint layers
  // overlap they add up, so the shadow fades outwards.
  for (int i = 0; i < board_style::kDragShadowLayers; ++i) {
    p.setBrush(QColor(0, 0, 0, 7));
    const int drop = board_style::kDragShadowDrop;
    p.drawRoundedRect(box.translated(0, drop + drop * i)
                          .adjusted(-i, -i + board_style::kDragShadowTopInset, i, i),
                      radius + i, radius + i);
  }
  p.setBrush(pal.q(PaletteRole::Accent));
  p.drawRoundedRect(box, radius, radius);
  const qreal pad = rem(board_style::kDragPreviewPadXRem);
  draw_line(p, box.adjusted(pad, 0, -pad, 0), label, preview_font(),
            pal.q(PaletteRole::TextOnAccent));
}

}  // namespace

DragPreview::DragPreview(QString label, QWidget* window)
    : QWidget(window), label_(std::move(label)) {
  // Keeps widgetAt in target_at from finding the preview instead of the widget under it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(QStringLiteral("drag-preview"));
  resize(preview_size(label_));
}

void DragPreview::follow(QPoint global) {
  // The widget is larger than the label's box by the shadow margin, which is taken off again so
  // that the box, not the shadow, starts at the offset from the pointer.
  move(parentWidget()->mapFromGlobal(global) + kPreviewOffset -
       QPoint(board_style::kDragShadowSide, board_style::kDragShadowSide));
  raise();
  show();
}

void DragPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint_preview(p, QRectF(rect()), label_);
}

QPixmap DragPreview::picture(const QString& label, qreal dpr) {
  const QSize size = preview_size(label);
  QPixmap pm(size * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  paint_preview(p, QRectF(QPointF(0, 0), QSizeF(size)), label);
  return pm;
}

void ItemDragController::begin(QWidget* source, board::ItemDrag drag, FilesOf files_of) {
  cancel();
  source_ = source;
  files_of_ = std::move(files_of);
  const QString label = drag.label ? QString::fromStdString(*drag.label) : QString();
  drag_ = std::move(drag);
  preview_ = new DragPreview(label, source->window());
}

ItemDropTarget* ItemDragController::target_at(QPoint global) const {
  QWidget* w = QApplication::widgetAt(global);
  if (!w || !source_ || w->window() != source_->window()) return nullptr;
  // The widget hit may be a child of the target, so the nearest ancestor that is an ItemDropTarget
  // is taken.
  for (; w; w = w->parentWidget()) {
    if (auto* target = dynamic_cast<ItemDropTarget*>(w)) return target;
  }
  return nullptr;
}

void ItemDragController::set_target(ItemDropTarget* target, QWidget* widget) {
  if (target_ && target_ != target && target_widget_) target_->item_drag_left();
  target_ = target;
  target_widget_ = widget;
}

bool ItemDragController::move(QPoint global) {
  if (!drag_ || !source_) return false;
  QWidget* window = source_->window();
  const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
  if (!inside.contains(global)) {
    // The system drag runs inside this call, so false comes back once it is over.
    run_system_drag();
    return false;
  }
  if (preview_) preview_->follow(global);
  ItemDropTarget* target = target_at(global);
  set_target(target, dynamic_cast<QWidget*>(target));
  if (target) target->item_drag_over(*drag_, global);
  return true;
}

bool ItemDragController::drop(QPoint global) {
  if (!drag_) return false;
  ItemDropTarget* target = target_at(global);
  set_target(target, dynamic_cast<QWidget*>(target));
  bool taken = false;
  if (target) {
    // A copy, so the target still has the drag if its own code ends this one.
    const board::ItemDrag drag = *drag_;
    // Asked again at the drop point; a refusal leaves the items undropped, and end still runs.
    taken = target->item_drag_over(drag, global);
    if (taken) target->item_dropped(drag, global);
  }
  end();
  return taken;
}

void ItemDragController::cancel() { end(); }

void ItemDragController::end() {
  set_target(nullptr, nullptr);
  if (preview_) preview_->deleteLater();
  preview_ = nullptr;
  drag_.reset();
}

void ItemDragController::run_system_drag() {
  board::ItemDrag drag = *drag_;
  QPointer<QWidget> source = source_;
  auto* mime = new QMimeData;
  QList<QUrl> urls;
  if (files_of_) {
    for (const auto& path : files_of_(drag))
      urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path.string())));
  }
  mime->setUrls(urls);
  QByteArray ids;
  // One id per line, the last one ended too. is_item_drag looks for this format, while other
  // programs can read the URLs.
  for (const Id& id : drag.ids) ids += QByteArray::fromStdString(id.str() + "\n");
  mime->setData(QString::fromLatin1(kItemDragMime), ids);
  const QString label = drag.label ? QString::fromStdString(*drag.label) : QString();
  // Ended before the system drag starts, so that no preview or highlight stays in the window; what
  // is needed from drag_ was copied above.
  end();
  if (!source) return;
  auto* system = new QDrag(source);
  system->setMimeData(mime);
  system->setPixmap(DragPreview::picture(label, source->devicePixelRatioF()));
  // Only a copy is offered, so the files are not given away as a move.
  system->exec(Qt::CopyAction);
}

}  // namespace tessarine::app
