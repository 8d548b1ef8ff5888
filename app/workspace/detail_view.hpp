#pragma once
// What the workspace needs of the view of one opened item: its id, its four typed texts and
// the two flags by which the workspace tells it to bring its inputs up to date. The view
// itself (inputs, pending save, picture zoom) is built on top of this.

#include <QWidget>
#include <string>

#include "tessarine/base/id.hpp"

namespace tessarine {

// The four texts of the opened item's inputs, as typed.
struct DetailEdits {
  Id item_id;
  std::string title;
  std::string link;
  std::string description;
  std::string notes;
};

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
