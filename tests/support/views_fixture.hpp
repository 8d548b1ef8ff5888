#pragma once
// A workspace in a shown window (offscreen) with one of the views of this area filling it, and
// the helpers to click painted elements and to find the dialog that was opened.

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <cstdlib>

#include "i18n/i18n.hpp"
#include "support/workspace_fixture.hpp"

namespace tessarine::test {

class ViewsTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    // The language follows only what a test chooses.
    ::unsetenv("TESSARINE_LANG");
    ::setenv("LANGUAGE", "", 1);
    ::setenv("LANG", "C", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    app::init_language(std::nullopt);
  }
  void TearDown() override {
    ::unsetenv("TESSARINE_LANG");
    app::init_language(std::nullopt);
    WorkspaceTest::TearDown();
  }

  // Puts `view` into the window at the size and paints it once.
  template <class View>
  View* show(View* view, int width = 1280, int height = 840) {
    window->setCentralWidget(view);
    window->resize(width, height);
    window->show();
    QApplication::processEvents();
    view->grab();
    return view;
  }

  // Runs the pending refresh and paints again.
  void settle(QWidget* view) {
    QApplication::processEvents();
    view->grab();
  }

  template <class Dialog>
  Dialog* open_dialog(const char* name) {
    QApplication::processEvents();
    for (auto* d : window->findChildren<Dialog*>(QString::fromLatin1(name))) {
      if (d->isVisible()) return d;
    }
    return nullptr;
  }

  static void click(QWidget* widget, QPointF at) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.toPoint());
  }

  std::filesystem::path home_dir() const { return home.path(); }

  // Runs the event loop until `done` holds (false after five seconds).
  template <class Pred>
  static bool wait_until(Pred done) {
    for (int i = 0; i < 500; ++i) {
      if (done()) return true;
      QTest::qWait(10);
    }
    return done();
  }

  std::string undo_label() const {
    return ws->history().undo_stack().empty() ? std::string()
                                              : ws->history().undo_stack().back().label;
  }
};

}  // namespace tessarine::test
