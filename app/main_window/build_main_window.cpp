#include "main_window/build_main_window.hpp"

#include <QMainWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "adding/add_content.hpp"
#include "detail/open_item_editor.hpp"
#include "i18n/i18n.hpp"
#include "main_window/quit_guard.hpp"
#include "main_window/window_commands.hpp"
#include "main_window/workspace_view.hpp"
#include "platform/platform.hpp"
#include "platform/window_events.hpp"
#include "platform/window_ops.hpp"
#include "store/app_dirs.hpp"
#include "store/library_location.hpp"
#include "store/prefs.hpp"
#include "tessarine/base/format.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"
#include "theme/apply_theme.hpp"
#include "workspace/enrich_step.hpp"
#include "workspace/snapshot_prefetch.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

constexpr std::string_view kLog = "Tessarine::workspace";

[[noreturn]] void stop_program(const Error& cause) {
  log::error(kLog, "cannot create the default library: {}", cause.message());
  std::fputs("cannot create the default library\n", stderr);
  std::exit(EXIT_FAILURE);
}

struct OpenedLibrary {
  Library library;
  bool from_snapshot = false;
  std::optional<std::filesystem::path> failed_location;
};

OpenedLibrary open_library(const std::filesystem::path& location, const AppDirs& dirs,
                           SnapshotPrefetch* ahead) {
  // The fast path reads only the snapshot and "library.json"; the full read follows in the
  // background.
  std::optional<Library> shown;
  if (ahead) {
    if (auto prepared = ahead->take(dirs.cache))
      shown = snapshot::library_from_snapshot(std::move(*prepared), location);
  } else if (auto snapshot = snapshot::load_snapshot(dirs.cache)) {
    shown = snapshot::library_from_snapshot(std::move(*snapshot), location);
  }
  if (shown) return {std::move(*shown), true, std::nullopt};
  Result<Library> opened = Library::open(location);
  if (opened) return {std::move(opened).value(), false, std::nullopt};

  // The preferences keep the location, so the next start tries it again.
  log::error(kLog, "{}",
             opened.error().context(strfmt("opening library at {}", location)).message());
  Result<Library> fallback = Library::open(default_library_folder(dirs.data));
  if (!fallback) stop_program(fallback.error());
  return {std::move(fallback).value(), false, location};
}

// Coming back to the front shows a current frame at once; a change of the window's active state
// repaints the workspace.
void watch_window_events(QMainWindow* window, WorkspaceView* root, platform::Platform* platform) {
  auto* events = new platform::WindowEvents(window);
  QPointer<WorkspaceView> view = root;
  // Closing the window ends the application: what was typed is saved first, or the user asked.
  // A quit already decided (saved, or chosen without the text) closes it as it is.
  auto quitting = std::make_shared<bool>(false);
  events->on_should_close([view, platform, quitting] {
    if (*quitting || (platform && platform->is_quitting())) return true;
    if (!view || !view->workspace()) return true;
    return quit_may_proceed(*view->workspace(), [platform, quitting] {
      *quitting = true;
      if (platform) {
        platform->quit();
      } else {
        QCoreApplication::quit();
      }
    });
  });
  events->on_request_frame([view] {
    if (view) view->repaint();
  });
  events->on_active_status_change([view](bool) {
    if (view && view->workspace()) view->workspace()->notify();
  });
}

}  // namespace

Workspace* build_main_window(QMainWindow* window, platform::Platform* platform,
                             std::chrono::steady_clock::time_point launch, Dispatcher* dispatcher,
                             SnapshotPrefetch* snapshot) {
  window->setWindowTitle(QStringLiteral("Tessarine"));

  AppDirs dirs = app_dirs();
  Prefs prefs = load_prefs(dirs.data);
  if (!(prefs.zoom > 0)) prefs.zoom = 1.0f;
  if (platform) apply_theme(prefs.appearance, platform->window_appearance());

  // The location's updates to the preferences are written with their next save.
  const std::filesystem::path location = resolve_library_location(prefs, dirs.data);
  OpenedLibrary opened = open_library(location, dirs, snapshot);

  auto* workspace = new Workspace(WorkspaceSetup{dirs.data, dirs.cache, std::move(prefs),
                                                 std::move(opened.library), opened.from_snapshot},
                                  window);
  install_work_while_drawing(*workspace);
  connect_add_queue(*workspace);
  auto* root = new WorkspaceView(workspace, launch);
  window->setCentralWidget(root);
  if (dispatcher) {
    install_window_commands(*dispatcher, *root, std::make_shared<platform::WindowOps>(window));
    install_detail_view(*workspace, *dispatcher);
  }
  watch_window_events(window, root, platform);
  if (opened.failed_location) {
    workspace->show_toast(ToastKind::Error,
                          fill_placeholders(ui_text(TextId::LibraryOpenFailed),
                                            {{"path", opened.failed_location->string()}}));
  }
  workspace->focus_content();

  if (!opened.from_snapshot) workspace->purge_expired_trash();
  // The background reopen and the watcher read the whole library folder: in a window that is
  // on the screen they wait for its first frame, so that the library is shown first.
  QPointer<Workspace> guard = workspace;
  auto keep_in_step = [guard, from_snapshot = opened.from_snapshot] {
    if (!guard) return;
    if (from_snapshot) guard->rescan_library();  // the purge follows when it arrives
    guard->watch_library();
    guard->start_ticker();
  };
  if (window->isVisible()) {
    root->after_first_frame(keep_in_step);
  } else {
    keep_in_step();
  }
  return workspace;
}

}  // namespace tessarine::app
