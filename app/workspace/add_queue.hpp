#pragma once
// The drops waiting to be added to the shown library. Reading and copying a thousand files
// takes long, so each drop is worked off the main thread on a copy of the library; drops are
// worked one after the other, each on a copy that holds the items of the drop before it. What a
// drop's work made is handed to whoever joins it into the shown library (`worked`), before the
// next drop starts.

#include <QObject>
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "tessarine/board/rounding.hpp"
#include "tessarine/library/edits/add_text.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::app {

struct AddRequest {
  std::vector<std::filesystem::path> paths;
  Id board;
  std::optional<Point> drop_point;  // canvas units, when dropped on a canvas board
};

class AddQueue : public QObject {
  Q_OBJECT
 public:
  // `shown` is the library the drops are added to; each drop's work starts on a copy of it.
  AddQueue(const Library& shown, QObject* parent);
  // Drops still waiting are given up; their drop-folder files are removed.
  ~AddQueue() override;

  void push(AddRequest request);
  // A drop is being worked or waits.
  bool busy() const { return running_ || !waiting_.empty(); }

 signals:
  // A drop's work is done: `worked` is the copy it was done on, holding the new items.
  void worked(const AddRequest& request, const Library& worked, const edits::AddResult& result);
  // After each drop was handed over by `worked`.
  void drop_added();

 private:
  void start_next();

  const Library& shown_;
  std::deque<AddRequest> waiting_;
  bool running_ = false;
};

}  // namespace tessarine::app
