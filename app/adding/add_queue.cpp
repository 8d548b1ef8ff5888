#include "adding/add_queue.hpp"

#include "adding/add_content.hpp"
#include "i18n/i18n.hpp"
#include "tessarine/adding/add_files.hpp"
#include "tessarine/adding/drop_folder.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/library/paths.hpp"
#include "ui/background.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

namespace {

constexpr std::string_view kLog = "Tessarine::workspace";

struct AddWork {
  Library library;
  AddResult result;
};

}  // namespace

AddQueue& AddQueue::of(Workspace& ws) {
  if (auto* queue = ws.findChild<AddQueue*>(QString(), Qt::FindDirectChildrenOnly)) return *queue;
  return *new AddQueue(ws);
}

AddQueue::AddQueue(Workspace& ws) : QObject(&ws), ws_(ws) {}

AddQueue::~AddQueue() {
  for (const AddRequest& request : waiting_) {
    for (const std::filesystem::path& path : request.paths) remove_own_drop_file(path);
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
  Library copy = ws_.library;
  const std::vector<std::filesystem::path> paths = request.paths;
  const Id board = request.board;
  run_in_background<AddWork>(
      this,
      [copy = std::move(copy), paths, board]() mutable {
        AddResult result = add_paths_to_board(copy, board, paths);
        return AddWork{std::move(copy), std::move(result)};
      },
      [this, request = std::move(request)](AddWork work) {
        take(request, std::move(work.library), std::move(work.result));
      });
}

void AddQueue::take(const AddRequest& request, Library worked, AddResult result) {
  running_ = false;
  join_added_items(ws_, request, std::move(worked), std::move(result));
  emit drop_added();
  start_next();
}

void join_added_items(Workspace& ws, const AddRequest& request, Library worked, AddResult result) {
  Library& shown = ws.library;
  if (shown.root != worked.root) {
    // Another library was opened meanwhile; the items belong to the folder they were written to.
    log::warn(kLog, "adding files: the library changed before {} items were added",
              result.added.size());
    return;
  }
  std::vector<Id> joining;
  for (const Id& id : result.added) {
    const Item* item = worked.item(id);
    if (item && shown.board(item->board)) joining.push_back(id);
  }
  // The watcher may have read a new item file already: the step still creates the item, so
  // that undoing it puts the item into the trash.
  for (const Id& id : joining) shown.items.erase(id);
  // The point belongs to the board it was dropped on; shown elsewhere, the cards are placed as
  // any new card is when that board is shown.
  const StepOptions options = StepOptions::dropped_at(
      ws.canvas_board() == request.board ? request.drop_point : std::nullopt);
  (void)ws.history().step(
      std::string(ui_text(TextId::Add)),
      [&]() -> Status {
        for (const Id& id : joining) {
          const Item* item = worked.item(id);
          const std::string rel = item_rel_path(item->board, id);
          if (auto stamp = worked.stamps.find(rel); stamp != worked.stamps.end()) {
            shown.stamps.insert_or_assign(rel, stamp->second);
          }
          shown.items.insert_or_assign(id, worked.items.at(id));
        }
        return {};
      },
      options);
  finish_add(ws, std::move(result));
}

}  // namespace tessarine
