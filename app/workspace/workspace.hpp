#pragma once
// The controller of the main window: it owns the open library, the window's preferences and
// every piece of view state the board views read and change, and its undo history; it keeps the
// library in step with its folder on disk and saves through the periodic pass.
//
// Everything here lives on the main thread. Every change ends with notify(): one coalesced
// refresh per turn of the event loop. Background work gets copies and hands its result back
// through run_in_background, which drops it when the workspace is gone.

#include <QPointer>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "commands/command.hpp"
#include "enrich/image_lru.hpp"
#include "store/prefs.hpp"
#include "tessarine/board/layout_cache.hpp"
#include "tessarine/board/main_view.hpp"
#include "tessarine/board/pointer_state.hpp"
#include "tessarine/board/rounding.hpp"
#include "tessarine/enrich/enrich_book.hpp"
#include "tessarine/library/model/model.hpp"
#include "tessarine/library/query/item_index.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"
#include "tessarine/library/store/file_events.hpp"
#include "tessarine/library/undo/undo.hpp"
#include "tessarine/watch/library_watcher.hpp"
#include "toasts/toast.hpp"
#include "ui/entity.hpp"
#include "workspace/change_tracking.hpp"
#include "workspace/detail_view.hpp"
#include "workspace/enrichment_state.hpp"
#include "workspace/history.hpp"
#include "workspace/open_library.hpp"
#include "workspace/selection.hpp"
#include "workspace/view_state.hpp"

class QLineEdit;
class QTimer;
class QWidget;

namespace tessarine::detail {
class EditBuffer;
}  // namespace tessarine::detail

namespace tessarine::app {

class AddQueue;
class EnrichResultsQueue;
class FocusHome;
class LinkPreviews;
class SnapshotWriter;
class ToastOverlay;
class Workspace;

// Opens the library for the background reopen; runs off the main thread.
using LibraryOpener = std::function<Result<Library>(const std::filesystem::path&, const Snapshot*)>;

// What the window's construction found before the workspace exists.
struct WorkspaceSetup {
  std::filesystem::path data_dir;
  std::filesystem::path cache_dir;
  Prefs prefs;
  Library library;
  bool from_snapshot = false;
  // Library::open when none is given.
  LibraryOpener open_library = {};
};

class Workspace : public Entity {
  Q_OBJECT
 public:
  static constexpr int kTickMs = 600;
  static constexpr auto kSnapshotQuiet = std::chrono::seconds(2);
  // How long one tick may spend on changed files before leaving the rest to the next one.
  static constexpr auto kFileEventBudget = std::chrono::milliseconds(8);

  // `window` shows the toasts; the workspace is a child of it and goes with it.
  Workspace(WorkspaceSetup setup, QWidget* window);
  ~Workspace() override;

  // ---- library and files ----
  // The open library with its folders, preferences, watch and files waiting to be handled.
  OpenLibrary& open_library() { return open_library_; }
  const OpenLibrary& open_library() const { return open_library_; }
  Library& library() { return open_library_.library(); }
  const Library& library() const { return open_library_.library(); }
  const std::filesystem::path& data_dir() const { return open_library_.data_dir(); }
  const std::filesystem::path& cache_dir() const { return open_library_.cache_dir(); }
  const Prefs& prefs() const { return open_library_.prefs(); }
  // What the views derive from the items (keys, counts), brought up to date with the library
  // on each call at the cost of what changed since the call before.
  query::ItemIndex& item_index() const;

  // ---- view state ----
  // The shown view, its filters, the search text and the grid zoom.
  ViewState& view_state() { return *view_state_; }
  const ViewState& view_state() const { return *view_state_; }
  // The selected items and the anchor of range selection.
  Selection& selection() { return *selection_; }
  const Selection& selection() const { return *selection_; }
  // The search field of the window's header; the workspace makes it and follows its text.
  QLineEdit* search_input() const;
  // The item open in the detail view (none when no item is open).
  DetailView* detail() const { return detail_; }
  // The detail view just opened takes the place of the one before, which its opener closed.
  void set_detail(DetailView* view) { detail_ = view; }
  // The open detail view leaves the workspace (nothing is saved): its taker closes it.
  QPointer<DetailView> take_detail() { return std::exchange(detail_, nullptr); }
  // The home of the window's keyboard focus: the content element, given the focus back whenever
  // its holder goes away. The window's content hands it over once it exists.
  FocusHome* focus() const;
  void set_focus_home(FocusHome* home);

  // ---- change tracking ----
  ChangeTracking& changes() { return changes_; }
  const ChangeTracking& changes() const { return changes_; }
  uint64_t revision() const { return changes_.revision(); }
  uint64_t detail_revision() const { return changes_.detail_revision(); }

  // ---- background work ----
  // Thumbnails, palettes, decoded pictures, link fetches and screenshots, and the status line.
  EnrichmentState& enrichment() { return enrichment_; }
  const EnrichmentState& enrichment() const { return enrichment_; }

  QWidget* window() const { return window_; }
  // The notices over the window (none without a window).
  ToastOverlay* toasts() const;

  // ---- background queues ----
  // Drops waiting to be added, worked one after the other off the main thread.
  AddQueue& add_queue() { return *add_queue_; }
  // Enrichment results waiting for their turn on the main thread.
  EnrichResultsQueue& enrich_results() { return *enrich_results_; }
  // Link metadata fetches and page screenshots.
  LinkPreviews& link_previews() { return *link_previews_; }
  // Writes "library-snapshot.json" off the main thread.
  SnapshotWriter& snapshot_writer() { return *snapshot_writer_; }

  // ---- change recording, undo and redo ----
  // The undo history of the library: every undoable edit is one of its steps. Its failures
  // show as Error notices; its steps end with library_changed.
  History& history() { return *history_; }
  const History& history() const { return *history_; }
  // Brings every field that depends on the library up to date and repaints.
  void library_changed();
  void undo_change();
  void redo_change();
  // Stores the opened item's edits; consecutive edits in one opening form one undo step.
  // A failed save is shown and returned, so that the detail view keeps the edit pending.
  Status save_item_edits(const detail::DetailEdits& edits);
  // Saves the text typed into the open item (`typed`, with the item as the view last knew it)
  // as its edit buffer says, and brings the buffer up to date. The item's file is read again
  // first when it changed on disk since the buffer's load; another version that clashes with
  // the typed text is kept as a conflict copy; an item removed meanwhile is written back, or
  // becomes a new note when its board went too. Notices say what was kept; a failure is shown
  // and returned, and the text stays in the view.
  Status save_typed_text(detail::EditBuffer& buffer, const Item& known,
                         const detail::DetailEdits& typed);
  // The stamp recorded for the item's file (none when the program never read or wrote it).
  std::optional<Stamp> recorded_stamp(const Item& item) const;
  void history_step_applied();
  void clear_history();

  // ---- library watching, reopen and trash purge ----
  void watch_library();
  // Reopens the library from disk in the background; the result replaces the shown one.
  void rescan_library();
  void apply_rescan(Result<Library> reopened, const StampMap& stamps_at_start);
  // Puts a library made elsewhere in place of the shown one, then reads again every file the
  // shown library wrote or re-read since `stamps_at_start`, so that no edit made meanwhile is
  // lost. The caller calls library_changed.
  void replace_library(Library replacement, const StampMap& stamps_at_start);
  void purge_expired_trash();

  // ---- switching the view ----
  // Closes the open item (saving its pending edits; a failed save switches nothing); a
  // different view starts with no filter, no selection and the list at its top, and becomes the
  // remembered board.
  void set_view(const board::MainView& next);
  // Saves the open item's typed edits when they differ from the item; false when that save
  // failed (its notice is shown and the edits stay in the view).
  bool save_detail_edits();
  // The same, giving the failure (already shown) with its cause.
  Status save_open_item();
  // Saves the open item's typed edits, then closes it. A failed save leaves the view open with
  // its edits and gives false: whoever wanted it gone does nothing more.
  bool close_detail();
  // Gives the keyboard focus back to the window's content.
  void focus_content();

  // ---- the shown list ----
  // The list the board body laid out last (none before its first frame): the items the
  // window shows, in order. The board body owns it and hands each new one over.
  const board::JustifiedLayout* shown_list() const { return shown_list_.get(); }
  void set_shown_list(std::shared_ptr<const board::JustifiedLayout> list);

  // ---- the rest ----
  // The shown board when it exists and is laid out as a canvas.
  std::optional<Id> canvas_board() const;
  // Starts the 600 ms periodic pass; it stops with the workspace.
  void start_ticker();
  void show_toast(ToastKind kind, std::string message);
  // Someone imports what import_requested asks for; until then opened files wait.
  bool can_import() const;

 signals:
  // After a tick that did its work (tests and benchmarks wait on it).
  void ticked();
  // A part of the window asks for a command of the application, as its menu entry would run it.
  void command_requested(Command command);
  // The language changed: the menu bar is to be built again in it.
  void menus_outdated();
  // The item is to open in the detail view (a new note opens there at once).
  void item_editor_requested(const Id& item);
  // The menu of an item's card, asked for at a point of the screen.
  void item_menu_requested(const Id& item, const std::string& element_id, QPoint global);
  // Another view is shown: the board body drops a canvas drag under way and shows its list
  // from the top.
  void view_switched();
  // New items were put at the top of the list: the board body shows it from the top.
  void list_to_top();
  // The shown canvas board's items that have no canvas rectangle are to get one, at the point
  // where files were dropped when there is one.
  void canvas_items_to_place(std::optional<Point> drop_point);
  // Link metadata is wanted for the items, in order (nothing is fetched while offline).
  void metadata_wanted(const std::vector<Id>& items);
  // A page screenshot of the link is wanted (none is taken while offline).
  void page_snapshot_wanted(const Id& item);
  // A file opened from outside the application is to be imported.
  void import_requested(const std::filesystem::path& path);

 protected:
  void refresh() override;

 private:
  void tick();
  void connect_history();
  Status keep_vanished_item(detail::EditBuffer& buffer, const Item& known,
                            const detail::DetailEdits& typed);
  // Keeps what the open item holds unsaved when the item went away or to the trash elsewhere,
  // and closes a view whose item is gone.
  void settle_detail();

  OpenLibrary open_library_;
  mutable query::ItemIndex item_index_;
  ChangeTracking changes_;
  EnrichmentState enrichment_;
  QPointer<QLineEdit> search_input_;
  QPointer<DetailView> detail_;
  QPointer<FocusHome> focus_;
  LibraryOpener reopen_;
  History* history_ = nullptr;
  ViewState* view_state_ = nullptr;
  Selection* selection_ = nullptr;
  std::shared_ptr<const board::JustifiedLayout> shown_list_;
  QPointer<QWidget> window_;
  QPointer<ToastOverlay> toasts_;
  AddQueue* add_queue_ = nullptr;
  EnrichResultsQueue* enrich_results_ = nullptr;
  LinkPreviews* link_previews_ = nullptr;
  SnapshotWriter* snapshot_writer_ = nullptr;
  QTimer* ticker_ = nullptr;
  bool settling_detail_ = false;
};

// The periodic pass: changed files, files opened from outside, preferences, snapshot.
void workspace_tick(Workspace& workspace);

}  // namespace tessarine::app
