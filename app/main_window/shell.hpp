#pragma once
// The application shell: brings up the keymap, the menu bar, the application-level commands and
// the appearance in a fixed order, then opens the main window.

#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>

#include "commands/dispatcher.hpp"
#include "commands/keymap.hpp"
#include "store/prefs.hpp"

class QMainWindow;

namespace tessarine::platform {
class Platform;
class TerminationSignals;
}  // namespace tessarine::platform

namespace tessarine::app {
class Workspace;

class SnapshotPrefetch;

// The address the Help command opens.
inline constexpr const char* kHelpUrl = "https://tessarine.app/help";

class Shell : public QObject {
  Q_OBJECT
 public:
  // `snapshot`, when given, is the library snapshot the process began reading at its start.
  explicit Shell(platform::Platform& platform, SnapshotPrefetch* snapshot = nullptr);
  ~Shell() override;

  // The start-up step, once launching has finished.
  void init_app(std::chrono::steady_clock::time_point launch);

  // Renews the menu bar in the current language (after a language choice).
  void rebuild_menus();

  platform::Platform& platform() { return platform_; }
  Dispatcher& dispatcher() { return *dispatcher_; }
  const Keymap& keymap() const { return keymap_; }
  QMainWindow* main_window() const { return main_window_; }

 private:
  void register_app_handlers();
  // Quits once the open item's typed text is saved, or the user chose to quit without it.
  void request_quit();
  void open_main_window();
  void quit_when_no_windows();

  platform::Platform& platform_;
  SnapshotPrefetch* snapshot_ = nullptr;
  Keymap keymap_;
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<platform::TerminationSignals> signals_;
  Appearance appearance_ = Appearance::System;
  QPointer<QMainWindow> main_window_;
  // The main window's workspace, once its content is built.
  QPointer<Workspace> workspace_;
  std::chrono::steady_clock::time_point launch_;
};

}  // namespace tessarine::app
