// Keeping the shown library in step with its folder: the watcher, the background reopen and
// the purge of expired trash.

#include <memory>

#include "tessarine/base/clock.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/query/trash_expiry.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"
#include "tessarine/library/store/open.hpp"
#include "tessarine/library/store/share_unchanged.hpp"
#include "tessarine/metadata/link_store.hpp"
#include "ui/background.hpp"
#include "ui/free_memory.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {
constexpr std::string_view kLog = "Tessarine::workspace";
constexpr size_t kMaxMetadataFetches = 50;
constexpr size_t kMaxScreenshots = 20;
}  // namespace

void Workspace::watch_library() {
  if (Status watching = open_library_.watch(); !watching) {
    // A watch already running keeps running.
    log::warn(kLog, "cannot watch library: {}", watching.error().message());
    return;
  }
  log::debug(kLog, "watching library at {}", library().root);
}

void Workspace::rescan_library() {
  // The copy shares every record and stamp with the shown library. The snapshot the reopen
  // reuses is made from it on the reopen's own thread, and the reopened library shares with it
  // whatever did not change, so that taking its place costs the window what changed.
  auto at_start = std::make_shared<const Library>(library());
  LibraryOpener open =
      reopen_ ? reopen_ : [](const std::filesystem::path& root, const Snapshot* s) {
        return Library::open(root, s);
      };
  run_in_background<Result<Library>>(
      this,
      [open, at_start] {
        const Snapshot snapshot = snapshot::build_snapshot(*at_start);
        Result<Library> reopened = open(at_start->root, &snapshot);
        if (reopened) store::share_unchanged(*reopened, *at_start);
        return reopened;
      },
      [this, at_start](Result<Library> reopened) {
        apply_rescan(std::move(reopened), at_start->stamps);
      });
}

void Workspace::apply_rescan(Result<Library> reopened, const StampMap& stamps_at_start) {
  // The start's reopen is the last of its work on several threads.
  keep_little_free_memory();
  if (!reopened) {
    log::error(kLog, "rescan: {}", reopened.error().message());
    return;
  }
  // A reopen of a folder the window has left since must not bring that library back.
  if (reopened->root != library().root) return;
  replace_library(std::move(reopened).value(), stamps_at_start);
  purge_expired_trash();
  library_changed();
  // What the start read and the reopen replaced (the snapshot's text, records and stamps) is
  // free once the reopen's result and its copy of the library at the start are gone, after this
  // turn of the event loop; its pages then go back without a pause of the window.
  QMetaObject::invokeMethod(
      this, [] { start_in_background([] { release_free_memory(); }); }, Qt::QueuedConnection);
}

void Workspace::replace_library(Library replacement, const StampMap& stamps_at_start) {
  // The replacement may hold records read before the shown library wrote them again. Every
  // file whose stamp moved since is compared once more: the replacement's stamp differs from
  // the file's when it read the older state, and then the file is read again.
  std::vector<std::string> touched =
      store::stamp_differences(library().root, stamps_at_start, library().stamps);
  open_library_.replace_library(std::move(replacement));
  store::ChangedPaths again;
  again.add(std::move(touched));
  again.apply_all(library());
}

void Workspace::purge_expired_trash() {
  query::ExpiredTrash expired = query::expired_trash(library(), now_ms());
  bool failed = false;
  for (const Id& board : expired.boards) {
    Status purged = edits::purge_board(library(), board);
    if (!purged) {
      // The rest waits for the next purge.
      log::warn(kLog, "purging trash: {}", purged.error().message());
      failed = true;
      break;
    }
  }
  if (!failed) {
    for (const Id& item : expired.items) edits::purge_item(library(), item);
    if (expired.count() > 0) log::info(kLog, "purged {} expired trash entries", expired.count());
  }
  std::vector<Id> metadata = metadata::links_waiting_for_metadata(library(), kMaxMetadataFetches);
  if (!metadata.empty()) emit metadata_wanted(metadata);
  for (const Id& id : metadata::links_waiting_for_snapshot(library(), kMaxScreenshots))
    emit page_snapshot_wanted(id);
  changes_.mark_snapshot_dirty();
}

}  // namespace tessarine::app
