/*
 * Describes the cards of the board's painted views to Qt's accessibility layer. One adapter serves
 * both view types by keeping the surface, hit map and source of whichever view it was made for,
 * and it builds the element list anew on each call.
 */
#include "board/board_accessible.hpp"

#include <algorithm>

#include "board/board_source.hpp"
#include "board/canvas_widget.hpp"
#include "board/rows_view.hpp"
#include "i18n/labels.hpp"
#include "ui/painted_accessible.hpp"

namespace tessarine::app {

namespace {

// Holds references into the view, so it must not outlive the view it was made from.
class BoardViewAdapter : public PaintedAdapter {
 public:
  // The rows view takes the pointer on its viewport; the canvas on itself.
  explicit BoardViewAdapter(RowsView& rows)
      : surface_(rows.viewport()), hits_(rows.hit_map()), host_(rows.source()) {}
  explicit BoardViewAdapter(CanvasView& canvas)
      : surface_(&canvas), hits_(canvas.hit_map()), host_(canvas.source()) {}

  QWidget* surface() const override { return surface_; }

  std::vector<PaintedElement> elements() const override {
    std::vector<PaintedElement> out;
    const auto& selection = host_.selection();
    for (const HitEntry& hit : hits_.entries()) {
      if (hit.part != HitPart::Card) continue;
      const Item* item = host_.library().item(hit.item);
      // The hit map dates from the last paint; a card whose item has left the library since then
      // is passed over.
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
  if (auto* found = painted_view_accessible<RowsView, BoardViewAdapter>(object)) return found;
  // Reached when the object gave no rows interface; a null from here is passed on as the answer.
  return painted_view_accessible<CanvasView, BoardViewAdapter>(object);
}

}  // namespace tessarine::app
