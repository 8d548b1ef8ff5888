#pragma once
// The program itself on the test's X server, as the detail view's end-to-end tests use it: a
// library with one board the program shows at start-up, the window put in the corner with the
// keyboard's focus, and keys pressed until the program logs that they were taken.

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/desktop_tools.hpp"
#include "support/running_tessarine.hpp"
#include "tessarine/base/clock.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine::testing_support {

class DetailProgramTest : public ::testing::Test {
 protected:
  DetailProgramTest()
      : root(std::filesystem::path(home.path().toStdString()) / "data" / "Tessarine Library") {}

  // Writes the library with one board titled `title` and has the program show that board at
  // start-up. Without it the program starts on a fresh library.
  void make_library(const std::string& title) {
    lib.root = root;
    lib.manifest = LibraryManifest{2, Id::random(), now_ms()};
    std::filesystem::create_directories(root);
    ASSERT_TRUE(store::write_manifest(store::manifest_path(root), lib.manifest));
    board = *edits::add_board(lib, Board::create(title));
    std::ofstream(std::filesystem::path(home.path().toStdString()) / "data" / "prefs.json")
        << R"({"lastBoard": ")" << board.str() << R"(", "appearance": "light"})"
        << "\n";
  }

  // Starts the program and waits for its first frame. Offline unless `online`; then links are
  // fetched directly (the test's own server is the only one there is).
  void start(bool online = false) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TESSARINE_HOME", home.path());
    if (online) {
      for (const char* proxy :
           {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"})
        env.remove(QString::fromLatin1(proxy));
    } else {
      env.insert("TESSARINE_OFFLINE", "1");
    }
    env.insert("TESSARINE_DEBUG", "1");
    env.insert("TESSARINE_LANG", "en");
    env.insert("QT_QPA_PLATFORM", "xcb");
    app = std::make_unique<RunningTessarine>(TESSARINE_EXE, QStringList{}, env, home.path());
    ASSERT_TRUE(wait_until([&] { return app->log().contains("first frame in"); }, 30000)) << log();
    window = wait_window(app->pid());
    ASSERT_FALSE(window.isEmpty()) << log();
    // No window manager: the window is put in the corner and given the keyboard here.
    xdotool({"windowmove", "--sync", window, "0", "0"});
    xdotool({"windowfocus", "--sync", window});
    QThread::msleep(300);
  }

  // Presses the keys until the log holds `line` once more than before (a key pressed while the
  // window is still settling can be lost on a loaded machine).
  bool press_until(const QString& keys, const QString& line) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const int before = app->log().count(line);
      xdotool({"key", "--clearmodifiers", keys});
      if (wait_until([&] { return app->log().count(line) > before; }, 4000)) return true;
    }
    return false;
  }

  std::string log() const { return app ? app->log().toStdString() : std::string(); }

  QTemporaryDir home;
  std::filesystem::path root;
  Library lib;
  Id board;
  std::unique_ptr<RunningTessarine> app;
  QString window;
};

}  // namespace tessarine::testing_support
