#include "board/board_accessible.hpp"

#include <algorithm>

#include "board/board_source.hpp"
#include "board/canvas_widget.hpp"
#include "board/rows_view.hpp"
#include "i18n/labels.hpp"
#include "ui/painted_accessible.hpp"

namespace tessarine {

namespace {

class BoardViewAdapter : public PaintedAdapter {
 public:
  BoardViewAdapter(QWidget* surface, const HitMap& hits, const BoardSource& host)
      : surface_(surface), hits_(hits), host_(host) {}

  QWidget* surface() const override { return surface_; }

  std::vector<PaintedElement> elements() const override {
    std::vector<PaintedElement> out;
    const auto& selection = host_.selection();
    for (const HitEntry& hit : hits_.entries()) {
      if (hit.part != HitPart::Card) continue;
      const Item* item = host_.library().item(hit.item);
      if (!item) continue;
      out.push_back({hits_.element_id(hit), QString::fromStdString(item_display_title(*item)),
                     hit.rect,
                     std::find(selection.begin(), selection.end(), hit.item) != selection.end()});
    }
    return out;
  }

 private:
  QWidget* surface_;
  const HitMap& hits_;
  const BoardSource& host_;
};

}  // namespace

QAccessibleInterface* board_view_accessible(QObject* object) {
  if (auto* rows = qobject_cast<RowsView*>(object)) {
    return new PaintedViewAccessible(rows, std::make_unique<BoardViewAdapter>(
                                               rows->viewport(), rows->hit_map(), rows->source()));
  }
  if (auto* canvas = qobject_cast<CanvasView*>(object)) {
    return new PaintedViewAccessible(
        canvas, std::make_unique<BoardViewAdapter>(canvas, canvas->hit_map(), canvas->source()));
  }
  return nullptr;
}

}  // namespace tessarine
