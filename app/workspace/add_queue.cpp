/*
 * Works the drops in the background, one at a time and in the order pushed. The finishing callback
 * emits worked before it calls start_next, so the next copy of shown_ includes what was joined in
 * during that signal. The queue holds shown_ by reference, so the library must outlive it.
 */
#include "workspace/add_queue.hpp"

#include "tessarine/adding/add_files.hpp"
#include "tessarine/adding/drop_folder.hpp"
#include "ui/background.hpp"

namespace tessarine::app {

namespace {

struct AddWork {
  Library library;
  edits::AddResult result;
};

}  // namespace

AddQueue::AddQueue(const Library& shown, QObject* parent) : QObject(parent), shown_(shown) {}

// A drop already being worked has left waiting_, so its files are not removed here.
AddQueue::~AddQueue() {
  for (const AddRequest& request : waiting_) {
    for (const std::filesystem::path& path : request.paths) adding::remove_own_drop_file(path);
  }
}

void AddQueue::push(AddRequest request) {
  waiting_.push_back(std::move(request));
  if (!running_) start_next();
}

void AddQueue::start_next() {
  if (waiting_.empty()) return;
  running_ = true;
  AddRequest request = std::move(waiting_.front());
  waiting_.pop_front();
  // The copy shares the records with the shown library; the work unshares what it changes.
  Library copy = shown_;
  // Taken out beforehand, as the request itself moves into the finishing callback.
  const std::vector<std::filesystem::path> paths = request.paths;
  const Id board = request.board;
  run_in_background<AddWork>(
      this,
      [copy = std::move(copy), paths, board]() mutable {
        edits::AddResult result = adding::add_paths_to_board(copy, board, paths);
        return AddWork{std::move(copy), std::move(result)};
      },
      [this, request = std::move(request)](AddWork work) {
        running_ = false;
        emit worked(request, work.library, work.result);
        emit drop_added();
        start_next();
      });
}

}  // namespace tessarine::app
