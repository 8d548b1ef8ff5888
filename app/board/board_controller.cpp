#include "board/board_controller.hpp"

#include <QTimer>

#include "board/canvas_ops.hpp"

namespace tessarine::app {

namespace {
// Items a long search gives first: more than the rows of any window hold.
constexpr size_t kFirstSearchItems = 600;
}  // namespace

BoardController::BoardController(const BoardSource& source, BoardIntents& intents,
                                 BoardEdits& edits, QObject* parent)
    : QObject(parent), src_(source), intents_(intents), edits_(edits) {}

void BoardController::sync_layout(float content_width) {
  board::LayoutInputs inputs;
  inputs.search = src_.search_text();
  inputs.revision = src_.revision();
  inputs.grid_zoom = board::usable_grid_zoom(src_.grid_zoom());
  inputs.tag_filter = src_.tag_filter();
  inputs.view = src_.view();
  inputs.sort = src_.sort();
  inputs.colour = src_.colour_filter();
  inputs.content_width = content_width;
  // The canvas draws every item of the list wherever it lies: it waits for the whole answer.
  if (!canvas_board(src_)) inputs.first_items = kFirstSearchItems;
  if (shown_.sync(src_.item_index(), inputs)) emit laid_out(shown_.layout());
  // A search that gave the first rows of its answer finishes in the next frame.
  if (shown_.layout() && !shown_.layout()->complete)
    QTimer::singleShot(0, this, [this] { intents_.notify(); });
}

void BoardController::measure_grid(const Bounds& bounds, float offset) {
  grid_scroll_.bounds = bounds;
  grid_scroll_.offset = offset;
}

void BoardController::set_grid_offset(float offset) { grid_scroll_.offset = offset; }

void BoardController::measure_canvas(const Bounds& bounds) { canvas_scroll_.bounds = bounds; }

void BoardController::scroll_to_top() { grid_scroll_.offset = 0; }

void BoardController::view_switched() {
  canvas_drag_ = std::monostate{};
  scroll_to_top();
}

}  // namespace tessarine::app
