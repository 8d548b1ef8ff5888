#pragma once
// The platform object: the one application-wide object through which the application reaches
// the desktop. It creates the Qt application, runs its event loop, and offers windows, menus,
// panels, links, displays, appearance and the open-files events. Stored callbacks are called
// with no lock held (see CallbackSlot).

#include <QMainWindow>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/activity_guard.hpp"
#include "platform/callback_slot.hpp"
#include "platform/cursors.hpp"
#include "platform/displays.hpp"
#include "platform/keyboard_layout.hpp"
#include "platform/keychain.hpp"
#include "platform/menu_model.hpp"
#include "platform/preview_window.hpp"
#include "platform/system_notifications.hpp"
#include "platform/thermal_state.hpp"
#include "tessarine/base/error.hpp"

class QApplication;
class QMainWindow;
class QMenuBar;
class QWidget;

namespace tessarine::platform {

class InstanceChannel;
class AppearancePortal;
class PowerState;
class QuickLook;

// The effective appearance of the desktop or a window.
enum class WindowAppearance { Light = 0, VibrantLight = 1, Dark = 2, VibrantDark = 3 };

struct WindowOptions {
  Bounds bounds;          // on the desktop
  QPoint display_origin;  // added to `bounds` when placing
  float min_width = 0;
  float min_height = 0;
  QString title;
  QString app_id;
};

struct PathPromptOptions {
  bool files = true;
  bool directories = false;
  bool multiple = false;
  std::optional<QString> prompt;  // the confirming button's text
};

// An answer of a panel: the chosen paths, none when the user cancelled, or an error.
using PathsAnswer = Result<std::optional<std::vector<std::filesystem::path>>>;
using PathAnswer = Result<std::optional<std::filesystem::path>>;

class Platform : public QObject {
  Q_OBJECT
 public:
  // Creates the Qt application (or adopts one that exists already). Main thread only: elsewhere
  // the program stops with "Platform not created on main thread".
  Platform(int& argc, char** argv);
  ~Platform() override;

  static Platform* instance();
  QApplication& app() { return *app_; }

  // --- running ---
  // A key naming this application's data, so that a second instance started for the same data
  // forwards its files to the first instead of starting. Set before run().
  void set_instance_key(const QString& key) { instance_key_ = key; }
  // Runs the event loop. The files on the command line arrive as open-URLs events first, then
  // `finish_launching` is called once. A second instance hands its files to the running one and
  // returns 0 at once. Returns the event loop's exit code.
  int run(std::function<void()> finish_launching);
  // Schedules the end of the event loop and returns at once.
  void quit();
  // Quits, and starts the program (`program`, else this executable) again once this process
  // has ended, with this process's arguments followed by `extra_arguments`. When the new start
  // cannot be arranged (or `program` is no executable file), the failure is logged and the
  // application keeps running.
  void restart(const std::optional<QString>& program, const QStringList& extra_arguments);
  bool is_quitting() const { return quitting_; }
  void hide();
  // Hiding and showing other applications is not a Linux desktop's business: both do nothing.
  void hide_other_apps() {}
  void unhide_other_apps() {}
  void activate();

  // --- callbacks ---
  void on_open_urls(std::function<void(QStringList)> callback) {
    open_urls_.store(std::move(callback));
  }
  void on_quit(std::function<void()> callback) { quit_.store(std::move(callback)); }
  // Called when the program is started again while no main window is open; with a window, a
  // new start brings that window forward instead.
  void on_reopen(std::function<void()> callback) { reopen_.store(std::move(callback)); }
  void on_displays_changed(std::function<void()> callback) {
    displays_changed_.store(std::move(callback));
  }
  void on_system_sleep(std::function<void()> callback);
  void on_system_wake(std::function<void()> callback);
  void on_appearance_changed(std::function<void()> callback) {
    appearance_changed_.store(std::move(callback));
  }
  void on_window_closed(std::function<void()> callback) {
    window_closed_.store(std::move(callback));
  }
  // Delivers an open-URLs event (used by the command line and the second instance).
  void deliver_open_urls(QStringList urls);
  // What a new start of the program does to the running one: the front main window is restored
  // from minimised, raised and activated with the new start's launcher token.
  void reopen(const QString& token);

  // --- windows ---
  Result<QMainWindow*> open_window(const WindowOptions& options);
  // The open main windows, front to back (dialogs and panels are not listed).
  std::vector<QMainWindow*> window_stack() const;
  QMainWindow* active_window() const;

  // --- displays ---
  std::vector<Display> displays() const { return active_displays(); }
  std::optional<Display> primary_display() const { return tessarine::platform::primary_display(); }

  // --- keyboard ---
  // The active keyboard layout, read anew on every call (empty texts without an X11 keyboard).
  KeyboardLayout keyboard_layout() const { return current_keyboard_layout(); }
  // Called after the user switched the layout or the keymap was replaced.
  void on_keyboard_layout_change(std::function<void()> callback) {
    keyboard_layout_change_.store(std::move(callback));
  }

  // --- appearance ---
  // The desktop's colour scheme from the settings portal, else the lightness of the system's
  // palette.
  WindowAppearance window_appearance() const;

  // --- menus ---
  void set_menus(std::vector<MenuDesc> menus, MenuBindingsFor bindings);
  std::optional<std::vector<MenuDesc>> get_menus() const;
  void on_app_menu_action(std::function<void(int)> callback) {
    menu_command_.store(std::move(callback));
  }
  void on_validate_app_menu_command(std::function<bool(int)> callback) {
    validate_menu_command_.store(std::move(callback));
  }
  void on_will_open_app_menu(std::function<void()> callback) {
    will_open_menu_.store(std::move(callback));
  }
  // Gives `window` a menu bar built from the current menus, renewed by every set_menus.
  void attach_menu_bar(QMainWindow* window);
  // What choosing the entry with this tag does (used by the menu bar and by tests).
  void fire_menu_item(size_t tag);
  bool validate_menu_item(size_t tag);
  size_t menu_action_count() const { return menu_actions_.size(); }

  // --- panels, links, files ---
  void prompt_for_paths(QWidget* parent, const PathPromptOptions& options,
                        std::function<void(PathsAnswer)> answer);
  void prompt_for_new_path(QWidget* parent, const std::filesystem::path& directory,
                           const std::optional<QString>& suggested_name,
                           std::function<void(PathAnswer)> answer);
  // Opens an address with the desktop's default handler; a text that is no address is logged.
  void open_url(const QString& text);
  // Shows the file selected in the file manager (a folder window when no file manager answers).
  void reveal_path(const std::filesystem::path& path);
  void open_with_system(const std::filesystem::path& path);
  // Notes a file in the desktop's recently-used list; a failure is logged.
  void add_recent_document(const std::filesystem::path& path);
  // Makes the installed desktop entry the desktop's default handler of `scheme` URLs.
  Status register_url_scheme(const QString& scheme);

  // --- power ---
  ThermalState thermal_state() const;
  void on_thermal_state_change(std::function<void()> callback);
  bool is_low_power_mode();
  void on_power_state_change(std::function<void()> callback);
  // Keeps the machine from idling or suspending until the guard is destroyed.
  std::unique_ptr<ActivityGuard> begin_activity(const QString& reason);

  // --- notifications ---
  void show_notification(const SystemNotification& notification);
  QFuture<void> remove_notification(const QString& identifier);
  void on_notification_response(std::function<void(NotificationResponse)> callback);

  // --- credentials (each runs on the thread pool) ---
  QFuture<KeychainResult<KeychainDone>> store_credentials(const QString& address,
                                                          const QString& account,
                                                          const QByteArray& password) {
    return tessarine::platform::store_credentials(address, account, password);
  }
  QFuture<KeychainResult<bool>> create_credentials(const QString& address, const QString& account,
                                                   const QByteArray& password) {
    return tessarine::platform::create_credentials(address, account, password);
  }
  QFuture<KeychainResult<std::optional<Credentials>>> load_credentials(const QString& address) {
    return tessarine::platform::load_credentials(address);
  }
  QFuture<KeychainResult<KeychainDone>> erase_credentials(const QString& address) {
    return tessarine::platform::erase_credentials(address);
  }

  // --- file preview ---
  // How the preview decodes pictures; set by the application.
  void set_preview_decoder(PreviewDecoder decoder);
  QuickLook& quick_look() { return *quick_look_; }

  // --- cursors ---
  void set_cursor_style(CursorStyle style);
  void hide_cursor_until_mouse_moves();
  bool is_cursor_visible() const { return cursor_visible_; }
  bool should_auto_hide_scrollbars() const;
  // A snapshot of the application's state as a JSON object text.
  std::string diagnostics_json() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void on_prepare_for_sleep(bool starting);

 private:
  void build_menu_bar(QMainWindow* window);
  void subscribe_sleep_wake();

  std::unique_ptr<QApplication> owned_app_;
  QApplication* app_ = nullptr;
  QString instance_key_;
  QString launch_token_;  // read before the toolkit starts: it may take it from the environment
  std::unique_ptr<InstanceChannel> channel_;
  std::unique_ptr<AppearancePortal> portal_;
  std::unique_ptr<SystemNotifications> notifications_;
  std::unique_ptr<PowerState> power_;
  std::unique_ptr<QuickLook> quick_look_;
  std::unique_ptr<KeyboardLayoutWatch> keyboard_watch_;
  QPalette system_palette_;
  bool quitting_ = false;
  bool cursor_visible_ = true;
  bool sleep_wake_subscribed_ = false;
  std::optional<CursorStyle> cursor_style_;

  CallbackSlot<void(QStringList)> open_urls_;
  CallbackSlot<void()> finish_launching_;
  CallbackSlot<void()> quit_;
  CallbackSlot<void()> reopen_;
  CallbackSlot<void()> displays_changed_;
  CallbackSlot<void()> system_sleep_;
  CallbackSlot<void()> system_wake_;
  CallbackSlot<void()> appearance_changed_;
  CallbackSlot<void()> window_closed_;
  CallbackSlot<void()> keyboard_layout_change_;
  CallbackSlot<void(int)> menu_command_;
  CallbackSlot<bool(int)> validate_menu_command_;
  CallbackSlot<void()> will_open_menu_;

  mutable std::mutex menus_mutex_;
  std::optional<std::vector<MenuDesc>> menus_;
  MenuBindingsFor bindings_;
  // The tag of an entry is its position here; renewed with the bars by every set_menus.
  std::vector<int> menu_actions_;
  std::vector<QPointer<QMainWindow>> menu_windows_;
  std::vector<QPointer<QMainWindow>> windows_;
};

}  // namespace tessarine::platform
