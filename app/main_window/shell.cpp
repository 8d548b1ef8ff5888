#include "main_window/shell.hpp"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>

#include "assets/icon_assets.hpp"
#include "commands/default_bindings.hpp"
#include "i18n/i18n.hpp"
#include "library_io/transfer_commands.hpp"
#include "main_window/accessible_views.hpp"
#include "main_window/adding_commands.hpp"
#include "main_window/build_main_window.hpp"
#include "main_window/dialog_commands.hpp"
#include "main_window/main_window_style.hpp"
#include "main_window/quit_guard.hpp"
#include "main_window/window_bounds.hpp"
#include "main_window/workspace_view.hpp"
#include "menus/install_menus.hpp"
#include "platform/platform.hpp"
#include "platform/termination_signals.hpp"
#include "store/app_dirs.hpp"
#include "store/prefs.hpp"
#include "tessarine/base/log.hpp"
#include "text/duration_text.hpp"
#include "theme/apply_theme.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {
constexpr std::string_view kTarget = "Tessarine";
constexpr const char* kAppId = "app.tessarine.Tessarine";
}  // namespace

Shell::Shell(platform::Platform& platform, SnapshotPrefetch* snapshot)
    : platform_(platform), snapshot_(snapshot) {
  dispatcher_ = std::make_unique<Dispatcher>(keymap_);
}

Shell::~Shell() = default;

void Shell::init_app(std::chrono::steady_clock::time_point launch) {
  launch_ = launch;
  // 1. The kit: its text inputs' own keys and the application key filter.
  keymap_.add(input_key_bindings());
  dispatcher_->install();
  install_accessible_views();
  // 2.-3. Folders and preferences.
  AppDirs dirs = app_dirs();
  Prefs prefs = load_prefs(dirs.data);
  // 4. Language.
  Language language = init_language(prefs.language);
  QLocale::setDefault(QLocale(
      QString::fromUtf8(language_info(language).kit_locale.data(),
                        static_cast<qsizetype>(language_info(language).kit_locale.size()))));
  // 5. Key bindings, in one call.
  keymap_.add(app_key_bindings());
  // 6. Menu bar; its entries come back as commands through the dispatcher.
  platform_.on_app_menu_action(
      [this](int action) { dispatcher_->dispatch(static_cast<Command>(action)); });
  platform_.on_validate_app_menu_command(
      [this](int action) { return dispatcher_->is_available(static_cast<Command>(action)); });
  rebuild_menus();
  // 7. Application-level commands.
  register_app_handlers();
  // 8. Appearance.
  appearance_ = prefs.appearance;
  apply_theme(appearance_, platform_.window_appearance());
  // 9.-10. The main window.
  open_main_window();
  // 11. Closing the last window ends the application; so does a termination signal, in order.
  platform_.on_window_closed([this] { quit_when_no_windows(); });
  signals_ = std::make_unique<platform::TerminationSignals>([this] {
    log::info(kTarget, "quitting on a termination signal");
    request_quit();
  });
  platform_.on_reopen([this] {
    if (!main_window_) open_main_window();
  });
  // 12.
  if (log::enabled(log::Level::Debug, kTarget)) {
    log::debug(kTarget, "launched in {}", duration_text(std::chrono::steady_clock::now() - launch));
  }
}

void Shell::rebuild_menus() { set_app_menus(platform_, build_menus(), keymap_); }

void Shell::register_app_handlers() {
  dispatcher_->on_app(Command::Quit, [this] { request_quit(); });
  dispatcher_->on_app(Command::Hide, [this] { platform_.hide(); });
  dispatcher_->on_app(Command::HideOthers, [this] { platform_.hide_other_apps(); });
  dispatcher_->on_app(Command::ShowAll, [this] { platform_.unhide_other_apps(); });
  dispatcher_->on_app(Command::Help, [this] { platform_.open_url(QString::fromLatin1(kHelpUrl)); });
}

void Shell::open_main_window() {
  std::optional<platform::Display> display = platform_.primary_display();
  std::optional<Bounds> screen;
  if (display) screen = display->bounds();
  platform::WindowOptions options;
  options.bounds = main_window_bounds(screen);
  options.display_origin = display ? display->desktop_origin() : QPoint();
  options.min_width = main_window_style::kMinWidth;
  options.min_height = main_window_style::kMinHeight;
  options.title = QStringLiteral("Tessarine");
  options.app_id = QString::fromLatin1(kAppId);
  auto window = platform_.open_window(options);
  if (!window.ok()) {
    log::error(kTarget, "{}", window.error().message());
    return;
  }
  main_window_ = *window;
  // The window is shown now; its content is built on the next turn of the event loop.
  main_window_->show();
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!main_window_) return;
        Workspace* workspace =
            build_main_window(main_window_, &platform_, launch_, dispatcher_.get(), snapshot_);
        workspace_ = workspace;
        // The window's icon is decoded after the first frame, which does not show it.
        if (auto* view = qobject_cast<WorkspaceView*>(main_window_->centralWidget())) {
          view->after_first_frame([] { QApplication::setWindowIcon(application_picture()); });
        } else {
          QApplication::setWindowIcon(application_picture());
        }
        install_transfer_commands(*dispatcher_, *workspace, platform_panels(platform_));
        install_adding_commands(*dispatcher_, *workspace);
        install_shell_services(*this, *workspace);
      },
      Qt::QueuedConnection);
  platform_.on_appearance_changed([this] {
    // Only "system" changes with the desktop; a fixed choice is applied again as it is. Once
    // the window has its workspace, its preferences hold the choice.
    apply_theme(workspace_ ? workspace_->prefs().appearance : appearance_,
                platform_.window_appearance());
    if (workspace_) workspace_->notify();
  });
}

void Shell::request_quit() {
  if (workspace_ && !quit_may_proceed(*workspace_, [this] { platform_.quit(); })) return;
  platform_.quit();
}

void Shell::quit_when_no_windows() {
  if (platform_.window_stack().empty()) platform_.quit();
}

}  // namespace tessarine::app
