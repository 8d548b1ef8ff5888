/*
 * Ties the application to the desktop: it owns or adopts the QApplication, keeps the open windows
 * and the helpers for power, notifications, previews and appearance, and passes system events on
 * to registered callbacks. The constructor builds everything on the main thread, `run` then
 * settles whether this process is the serving instance and enters the event loop, and `quit` ends
 * it. Several events are delivered through a zero timer, so callbacks run in a later turn of the
 * loop rather than inside Qt's own handling. `quitting_` is shared by the ways of ending and stops
 * new windows from opening.
 */
#include "platform/platform.hpp"

#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <cmath>

#include "platform/activation_token.hpp"
#include "platform/appearance_portal.hpp"
#include "platform/instance_channel.hpp"
#include "platform/main_thread.hpp"
#include "platform/power_state.hpp"
#include "platform/quick_look.hpp"
#include "platform/restart.hpp"
#include "platform/session_bus.hpp"
#include "tessarine/base/log.hpp"

namespace tessarine::platform {

namespace {
// The platform layer's own records; the process logger keeps only the application's.
constexpr std::string_view kTarget = "platform::platform";
// Not an owner: set by the constructor, and null again once that object is destroyed.
Platform* g_platform = nullptr;
}  // namespace

Platform::Platform(int& argc, char** argv) {
  require_main_thread("Platform not created on main thread");
  g_platform = this;
  launch_token_ = launch_activation_token();
  // An application object that exists already is used but not owned, and `owned_app_` stays empty.
  // One made here keeps references to `argc` and `argv`, so the caller's variables must outlive
  // it. The palette, the connections and the helpers below need the application to exist.
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    app_ = existing;
  } else {
    owned_app_ = std::make_unique<QApplication>(argc, argv);
    app_ = owned_app_.get();
  }
  // Whether the last closed window ends the application is the application's decision.
  app_->setQuitOnLastWindowClosed(false);
  // The desktop's own palette, before the application paints its own over it.
  system_palette_ = QGuiApplication::palette();
  // Also covers an end that didn't come through `quit()`, so `open_window` refuses from then on.
  connect(app_, &QCoreApplication::aboutToQuit, this, [this] {
    quitting_ = true;
    quit_.fire();
  });
  // Each signal fires the callback separately: a new screen that also becomes the primary one
  // reports twice.
  auto displays_changed = [this] {
    // Delivered after the screen change has been handled, like every deferred system event.
    QTimer::singleShot(0, this, [this] { displays_changed_.fire(); });
  };
  connect(app_, &QGuiApplication::screenAdded, this, displays_changed);
  connect(app_, &QGuiApplication::screenRemoved, this, displays_changed);
  connect(app_, &QGuiApplication::primaryScreenChanged, this, displays_changed);
  portal_ = std::make_unique<AppearancePortal>();
  connect(portal_.get(), &AppearancePortal::changed, this, [this] { appearance_changed_.fire(); });
  // Installed on the application, the filter sees the events of every object in the main thread;
  // it is needed to bring back a hidden cursor.
  app_->installEventFilter(this);
  notifications_ = std::make_unique<SystemNotifications>();
  power_ = std::make_unique<PowerState>();
  quick_look_ = std::make_unique<QuickLook>();
  keyboard_watch_ = std::make_unique<KeyboardLayoutWatch>(
      [this](const KeyboardLayout&) { keyboard_layout_change_.fire(); });
}

Platform::~Platform() {
  // The helpers are released in the body, while an owned QApplication still exists; it goes later,
  // with the members.
  quick_look_.reset();
  notifications_.reset();
  power_.reset();
  channel_.reset();
  keyboard_watch_.reset();
  portal_.reset();
  for (auto& w : windows_) delete w.data();
  // A Platform created after this one has taken the pointer over and keeps it.
  if (g_platform == this) g_platform = nullptr;
}

Platform* Platform::instance() { return g_platform; }

int Platform::run(std::function<void()> finish_launching) {
  QStringList urls = command_line_urls(QCoreApplication::arguments(), QDir::currentPath());
  // The instance key must be set before `run`; with an empty key no channel is made and the
  // process neither forwards nor listens.
  if (!instance_key_.isEmpty()) {
    channel_ = std::make_unique<InstanceChannel>(instance_key_);
    InstanceRequest request{urls, true, launch_token_};
    // A true result means another instance has taken the request: this process returns 0 without
    // entering the loop or calling `finish_launching`. Otherwise the callback serves later
    // launches, delivering their files before bringing a window forward.
    if (channel_->forward_or_listen(request, [this](InstanceRequest r) {
          if (!r.urls.isEmpty()) deliver_open_urls(std::move(r.urls));
          if (r.activate) reopen(r.token);
        })) {
      return 0;
    }
  }
  finish_launching_.store(std::move(finish_launching));
  // Runs in the first turn of the loop that `exec` starts below.
  QTimer::singleShot(0, this, [this, urls] {
    // Files given at launch arrive before launching has finished, as they do from the desktop.
    if (!urls.isEmpty()) deliver_open_urls(urls);
    if (auto callback = finish_launching_.take()) callback();
  });
  return app_->exec();
}

void Platform::deliver_open_urls(QStringList urls) { open_urls_.fire(std::move(urls)); }

// Without a window there is nothing to raise, so the application's reopen callback decides what to
// do and the token goes unused.
void Platform::reopen(const QString& token) {
  std::vector<QMainWindow*> stack = window_stack();
  if (stack.empty()) {
    reopen_.fire();
    return;
  }
  bring_forward(stack.front(), token);
}

// The flag is set at once, so no window opens between this call and the end. The quit itself is
// queued: the current handler finishes first, and a request made before `exec` still takes effect,
// where a direct call would be ignored.
void Platform::quit() {
  quitting_ = true;
  QMetaObject::invokeMethod(app_, &QCoreApplication::quit, Qt::QueuedConnection);
}

void Platform::restart(const std::optional<QString>& program, const QStringList& extra_arguments) {
  const QString path = program ? *program : QCoreApplication::applicationFilePath();
  // `mid(1)` drops the program's own name: started as "app --x" with "file" as the extra argument,
  // the new process gets "--x file".
  const QStringList arguments = QCoreApplication::arguments().mid(1) + extra_arguments;
  // Checked here: the script could only find out after this process has gone, and then nothing
  // would start at all.
  if (!QFileInfo(path).isExecutable() || QFileInfo(path).isDir()) {
    log::error(kTarget, "failed to spawn restart script: {}: not an executable file",
               path.toStdString());
    return;
  }
  if (Status spawned = spawn_restart(::getpid(), path, arguments); !spawned) {
    log::error(kTarget, "failed to spawn restart script: {}", spawned.error().message());
    return;
  }
  // Reached only when the restart has been spawned; after a failure the application keeps running.
  quit();
}

ThermalState Platform::thermal_state() const { return power_->thermal_state(); }

void Platform::on_thermal_state_change(std::function<void()> callback) {
  power_->on_thermal_state_change(std::move(callback));
}

bool Platform::is_low_power_mode() { return power_->is_low_power_mode(); }

void Platform::on_power_state_change(std::function<void()> callback) {
  power_->on_power_state_change(std::move(callback));
}

std::unique_ptr<ActivityGuard> Platform::begin_activity(const QString& reason) {
  // The qualified name is required: a bare `begin_activity` would find this member and call
  // itself.
  return tessarine::platform::begin_activity(reason);
}

void Platform::show_notification(const SystemNotification& notification) {
  notifications_->show(notification);
}

QFuture<void> Platform::remove_notification(const QString& identifier) {
  return notifications_->remove(identifier);
}

void Platform::on_notification_response(std::function<void(NotificationResponse)> callback) {
  notifications_->on_response(std::move(callback));
}

void Platform::set_preview_decoder(PreviewDecoder decoder) {
  quick_look_->set_decoder(std::move(decoder));
}

void Platform::hide() {
  // Covers every top-level widget, including those `open_window` didn't create.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && !w->isMinimized()) w->showMinimized();
  }
}

// Prefers the active window and otherwise takes the front of the stack; does nothing without a
// window.
void Platform::activate() {
  if (QMainWindow* w = active_window()
                           ? active_window()
                           : (window_stack().empty() ? nullptr : window_stack().front())) {
    w->raise();
    w->activateWindow();
  }
}

void Platform::on_system_sleep(std::function<void()> callback) {
  system_sleep_.store(std::move(callback));
  subscribe_sleep_wake();
}

void Platform::on_system_wake(std::function<void()> callback) {
  system_wake_.store(std::move(callback));
  subscribe_sleep_wake();
}

// Sleep and wake share one D-Bus signal, so the second registration finds the flag set and doesn't
// connect again. If the bus is unreachable or the connection fails the flag stays false, and the
// next registration tries once more.
void Platform::subscribe_sleep_wake() {
  if (sleep_wake_subscribed_ || !system_bus_reachable()) return;
  sleep_wake_subscribed_ = QDBusConnection::systemBus().connect(
      QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
      QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
      SLOT(on_prepare_for_sleep(bool)));
}

void Platform::on_prepare_for_sleep(bool starting) {
  // logind sends true before the machine sleeps and false after it wakes.
  QTimer::singleShot(0, this, [this, starting] {
    if (starting) {
      system_sleep_.fire();
    } else {
      system_wake_.fire();
    }
  });
}

// Returns a window that isn't shown yet. It deletes itself when closed, so callers must not keep
// the bare pointer beyond that; `windows_` tracks it through a QPointer.
Result<QMainWindow*> Platform::open_window(const WindowOptions& options) {
  if (quitting_) return Error("app is quitting");
  auto* window = new QMainWindow;
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(options.title);
  if (!options.app_id.isEmpty()) QGuiApplication::setDesktopFileName(options.app_id);
  // Minimums are rounded up so that they never fall below the request (320.2 gives 321). The
  // position is relative to the display: an x of 10.5 on a display starting at 1920 gives 1931.
  window->setMinimumSize(static_cast<int>(std::ceil(options.min_width)),
                         static_cast<int>(std::ceil(options.min_height)));
  window->setGeometry(options.display_origin.x() + static_cast<int>(std::lround(options.bounds.x)),
                      options.display_origin.y() + static_cast<int>(std::lround(options.bounds.y)),
                      static_cast<int>(std::lround(options.bounds.width)),
                      static_cast<int>(std::lround(options.bounds.height)));
  attach_menu_bar(window);
  windows_.emplace_back(window);
  connect(window, &QObject::destroyed, this, [this] {
    // The QPointer is already null when `destroyed` is emitted, which is how the entry is found.
    // The callback comes a turn later and sees a list without the window.
    std::erase_if(windows_, [](const QPointer<QMainWindow>& w) { return w.isNull(); });
    QTimer::singleShot(0, this, [this] { window_closed_.fire(); });
  });
  return window;
}

// The active window first, then the others in the order they were opened, not their stacking on
// screen: with A, B and C open and B active the result is B, A, C.
std::vector<QMainWindow*> Platform::window_stack() const {
  std::vector<QMainWindow*> out;
  QMainWindow* active = active_window();
  if (active) out.push_back(active);
  for (const auto& w : windows_) {
    if (w && w.data() != active) out.push_back(w.data());
  }
  return out;
}

// Null when the active window is one this class didn't open, such as a dialog.
QMainWindow* Platform::active_window() const {
  QWidget* active = QApplication::activeWindow();
  for (const auto& w : windows_) {
    if (w && w.data() == active) return w.data();
  }
  return nullptr;
}

// An explicit light or dark choice from the portal wins. Without one the desktop's window colour
// decides, on a lightness scale of 0 to 255: a grey of 32 is dark, one of 240 light.
WindowAppearance Platform::window_appearance() const {
  if (auto scheme = portal_->scheme();
      scheme && *scheme != AppearancePortal::Scheme::NoPreference) {
    return *scheme == AppearancePortal::Scheme::Dark ? WindowAppearance::Dark
                                                     : WindowAppearance::Light;
  }
  const QPalette& system = system_palette_;
  return system.color(QPalette::Window).lightness() < 128 ? WindowAppearance::Dark
                                                          : WindowAppearance::Light;
}

void Platform::open_url(const QString& text) {
  QUrl url(text, QUrl::StrictMode);
  // Strict parsing doesn't repair malformed text, and "example.com" is refused because it has no
  // scheme.
  if (!url.isValid() || url.scheme().isEmpty()) {
    log::error(kTarget, "Failed to create URL from string: {}", text.toStdString());
    return;
  }
  QDesktopServices::openUrl(url);
}

void Platform::open_with_system(const std::filesystem::path& path) {
  // `fromLocalFile` treats the text as a path, so a "#" in a file name isn't taken for the start
  // of a fragment.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())));
}

void Platform::set_cursor_style(CursorStyle style) {
  QWidget* window = QApplication::activeWindow();
  if (!window) window = window_stack().empty() ? nullptr : window_stack().front();
  if (!window) return;
  // The style is remembered on each window, so repeating it there costs nothing while another
  // window still gets its own cursor.
  QVariant stored = window->property("cursorStyle");
  if (stored.isValid() && stored.toInt() == static_cast<int>(style)) return;
  window->setProperty("cursorStyle", static_cast<int>(style));
  window->setCursor(cursor_for_style(style));
  cursor_style_ = style;
}

void Platform::hide_cursor_until_mouse_moves() {
  // Override cursors form a stack. The flag lets only one be pushed until `eventFilter` has popped
  // it, so repeated calls can't leave the pointer blank.
  if (!std::exchange(cursor_visible_, false)) return;
  QGuiApplication::setOverrideCursor(Qt::BlankCursor);
}

bool Platform::should_auto_hide_scrollbars() const {
  return QApplication::style() && QApplication::style()->styleHint(QStyle::SH_ScrollBar_Transient);
}

bool Platform::eventFilter(QObject*, QEvent* event) {
  if (!cursor_visible_ &&
      (event->type() == QEvent::MouseMove || event->type() == QEvent::WindowActivate)) {
    cursor_visible_ = true;
    QGuiApplication::restoreOverrideCursor();
  }
  // Never consumes the event; its receiver still gets it.
  return false;
}

std::string Platform::diagnostics_json() const {
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  // `winId` creates a native window for a widget that has none yet.
  auto number = [](QWidget* w) { return w ? std::to_string(w->winId()) : std::string("null"); };
  bool any_visible = false;
  bool all_hidden = true;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && !w->isMinimized()) {
      any_visible = true;
      all_hidden = false;
    }
  }
  // Appended, not joined with +: GCC 12 warns falsely of overlapping copies there.
  std::string cursor = "null";
  if (cursor_style_) {
    cursor = '"';
    cursor += cursor_style_name(*cursor_style_);
    cursor += '"';
  }
  QMainWindow* main = window_stack().empty() ? nullptr : window_stack().front();
  // Hidden needs at least one open window: with none, both "app_is_hidden" and
  // "app_occlusion_state_visible" can be false.
  return "{\"current_cursor_style\":" + cursor + ",\"app_is_active\":" +
         flag(QGuiApplication::applicationState() == Qt::ApplicationActive) +
         ",\"app_is_hidden\":" + flag(all_hidden && !windows_.empty()) +
         ",\"app_occlusion_state_visible\":" + flag(any_visible) +
         ",\"key_window_number\":" + number(QApplication::activeWindow()) +
         ",\"main_window_number\":" + number(main) +
         ",\"low_power_mode\":" + flag(power_->is_low_power_mode()) + "}";
}

}  // namespace tessarine::platform
