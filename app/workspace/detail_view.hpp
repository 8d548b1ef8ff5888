#pragma once
// What the workspace needs of the view of one opened item: its id, its four typed texts and
// the two flags by which the workspace tells it to bring its inputs up to date. The view
// itself (inputs, pending save, picture zoom) is built on top of this.

#include <QWidget>

#include "tessarine/base/id.hpp"
#include "tessarine/detail/detail_edits.hpp"

namespace tessarine {

class DetailView : public QWidget {
 public:
  using QWidget::QWidget;

  virtual DetailEdits read_detail_inputs() const = 0;

  Id item_id;
  // Next render: every input without focus that differs from the item takes the item's value.
  bool sync_inputs = false;
  // Next render: the pending save is dropped and all inputs are taken from the item again.
  bool reload = false;
};

}  // namespace tessarine
