#pragma once
// The drops waiting to be added to the shown library. Reading and copying a thousand files
// takes long, so each drop is worked off the main thread on a copy of the library; drops are
// worked one after the other, each on a copy that holds the items of the drop before it.

#include <QObject>
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "tessarine/board/geometry.hpp"
#include "tessarine/library/add_text.hpp"
#include "tessarine/library/model.hpp"

namespace tessarine {

class Workspace;

struct AddRequest {
  std::vector<std::filesystem::path> paths;
  Id board;
  std::optional<Point> drop_point;  // canvas units, when dropped on a canvas board
};

// Puts the items a drop added to `worked` (a copy of the shown library taken when the drop's
// work started) into the shown library as one undo step "Add", then finishes the add.
void join_added_items(Workspace& ws, const AddRequest& request, Library worked, AddResult result);

class AddQueue : public QObject {
  Q_OBJECT
 public:
  // The workspace's queue, made on first use; it goes with the workspace.
  static AddQueue& of(Workspace& ws);
  // Drops still waiting are given up; their drop-folder files are removed.
  ~AddQueue() override;

  void push(AddRequest request);
  // A drop is being worked or waits.
  bool busy() const { return running_ || !waiting_.empty(); }

 signals:
  // After each drop joined the shown library (or was dropped with a library that went away).
  void drop_added();

 private:
  explicit AddQueue(Workspace& ws);
  void start_next();
  void take(const AddRequest& request, Library worked, AddResult result);

  Workspace& ws_;
  std::deque<AddRequest> waiting_;
  bool running_ = false;
};

}  // namespace tessarine
