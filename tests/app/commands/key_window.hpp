#pragma once
// A window shaped like the main window for key tests: the workspace root holds the content
// ("Grid") and the detail view ("Detail") with a title field and its note editor
// ("Detail NoteEditor"). Each test installs the handlers it needs; `ran` records what ran.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "commands/default_bindings.hpp"
#include "commands/dispatcher.hpp"
#include "commands/key_context.hpp"
#include "support/qt_app.hpp"

namespace tessarine::test {

struct KeyWindow {
  app::Keymap keymap;
  std::unique_ptr<app::Dispatcher> dispatcher;
  std::unique_ptr<QWidget> root;
  QWidget* grid = nullptr;
  QWidget* detail = nullptr;
  QLineEdit* title = nullptr;
  QPlainTextEdit* note = nullptr;
  std::vector<app::Command> ran;

  KeyWindow() {
    qt_app();
    keymap.add(app::input_key_bindings());
    keymap.add(app::app_key_bindings());
    dispatcher = std::make_unique<app::Dispatcher>(keymap);
    dispatcher->install();
    root = std::make_unique<QWidget>();
    app::declare_key_context(root.get(), "Workspace");
    auto* layout = new QVBoxLayout(root.get());
    grid = new QWidget(root.get());
    grid->setFocusPolicy(Qt::StrongFocus);
    app::declare_key_context(grid, "Grid");
    detail = new QWidget(root.get());
    app::declare_key_context(detail, "Detail");
    auto* detail_layout = new QVBoxLayout(detail);
    title = new QLineEdit(detail);
    note = new QPlainTextEdit(detail);
    app::declare_key_context(note, "Detail NoteEditor");
    detail_layout->addWidget(title);
    detail_layout->addWidget(note);
    layout->addWidget(grid);
    layout->addWidget(detail);
  }

  void handle(QWidget* element, app::Command c) {
    dispatcher->on(element, c, [this, c] { ran.push_back(c); });
  }

  // Shows the window once the handlers are in place.
  void show() {
    root->show();
    root->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(root.get()));
  }
};

}  // namespace tessarine::test
