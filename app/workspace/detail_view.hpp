#pragma once
// What the workspace needs of the view of one opened item: its id, the texts it would save, how
// to save what it holds unsaved, and the two flags by which the workspace tells it to bring its
// inputs up to date, which the view reads in its render after each refresh. The view itself
// lives in the detail folder.

#include <QWidget>

#include "tessarine/base/error.hpp"
#include "tessarine/base/id.hpp"
#include "tessarine/detail/detail_edits.hpp"

namespace tessarine::app {

class Workspace;

class DetailView : public QWidget {
 public:
  using QWidget::QWidget;

  // The texts a save of the view writes now.
  virtual detail::DetailEdits read_detail_inputs() const = 0;
  // Brings the view up to date after a refresh of the workspace.
  virtual void render() {}
  // Saves what the view holds unsaved; false when that failed (its notice is shown and the
  // text stays in the view). Without an edit buffer of its own, a view saves
  // read_detail_inputs when it differs from the item.
  virtual Status commit_unsaved(Workspace& ws);
  // Holds text typed and not saved yet.
  virtual bool holds_unsaved() const { return false; }

  Id item_id;
  // Next render: every input without focus that differs from the item takes the item's value.
  bool sync_inputs = false;
  // Next render: the pending save is dropped and all inputs are taken from the item again.
  bool reload = false;
};

}  // namespace tessarine::app
