/*
 * Runs the real start-up against a temporary home folder and then shuts it down by closing the
 * window. Preferences and environment are prepared first, because init_app takes language and
 * theme from them; menus, key bindings, commands and the window are checked afterwards. Work that
 * needs the event loop is polled with eventually.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "commands/default_bindings.hpp"
#include "i18n/i18n.hpp"
#include "main_window/shell.hpp"
#include "platform/platform.hpp"
#include "support/eventually.hpp"
#include "theme/kit_theme.hpp"

using tessarine::testing_support::eventually;

using namespace tessarine;
using namespace tessarine::app;

// The start-up step as a whole, on the offscreen screen (800 x 800).
TEST(Startup, BringsUpTheShellInOrderAndQuitsWhenTheLastWindowCloses) {
  QTemporaryDir home;
  ASSERT_TRUE(QDir().mkpath(home.path() + "/data"));
  QFile prefs(home.path() + "/data/prefs.json");
  ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
  // Neither value is a default, so German and dark can only come from this file. TESSARINE_LANG is
  // cleared below because it would win over the stored language.
  prefs.write(R"({"appearance": "dark", "language": "de"})");
  prefs.close();
  ::setenv("TESSARINE_HOME", home.path().toUtf8().constData(), 1);
  ::unsetenv("TESSARINE_LANG");

  // Static, because a Qt application keeps referring to argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  platform::Platform platform(argc, argv);
  Shell shell(platform);
  shell.init_app(std::chrono::steady_clock::now());

  EXPECT_EQ(current_language(), Language::German);
  EXPECT_EQ(kit_theme().mode, ThemeMode::Dark);
  EXPECT_EQ(kit_theme().font_size, 13);
  ASSERT_TRUE(platform.get_menus());
  EXPECT_EQ(platform.get_menus()->size(), 7u);
  EXPECT_EQ(shell.keymap().bindings().size(), input_key_bindings().size() + 51);
  for (Command c :
       {Command::Quit, Command::Hide, Command::HideOthers, Command::ShowAll, Command::Help}) {
    EXPECT_TRUE(shell.dispatcher().is_available(c)) << command_name(c);
  }

  QMainWindow* window = shell.main_window();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "Tessarine");
  EXPECT_EQ(window->size(), QSize(800, 800)) << "cut to the screen";
  EXPECT_EQ(window->minimumSize(), QSize(760, 480));
  EXPECT_EQ(window->menuBar()->actions().size(), 7);
  EXPECT_TRUE(eventually([&] { return window->centralWidget() != nullptr; }));

  // Checked before the close, so that the quit seen afterwards is known to come from it.
  EXPECT_FALSE(platform.is_quitting());
  window->close();
  EXPECT_TRUE(eventually([&] { return platform.is_quitting(); }));
}
