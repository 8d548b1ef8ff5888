#pragma once
// The main window's frame over a workspace in a private folder: the root view in a window of
// 1280 x 840 (offscreen), a dispatcher with the application's key bindings, and the requests
// the workspace made that other parts of the window answer.

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "commands/default_bindings.hpp"
#include "commands/dispatcher.hpp"
#include "main_window/window_commands.hpp"
#include "main_window/workspace_view.hpp"
#include "platform/window_ops.hpp"
#include "support/workspace_fixture.hpp"
#include "title_bar/title_bar.hpp"
#include "title_bar/toolbar_button.hpp"
#include "title_bar/view_switcher.hpp"

namespace tessarine::test {

// An open item whose inputs hold fixed texts.
class FakeDetail : public app::DetailView {
 public:
  explicit FakeDetail(detail::DetailEdits typed) : edits(std::move(typed)) {
    item_id = edits.item_id;
  }
  detail::DetailEdits read_detail_inputs() const override { return edits; }
  detail::DetailEdits edits;
};

class WindowTest : public WorkspaceTest {
 protected:
  app::Keymap keymap;
  std::unique_ptr<app::Dispatcher> dispatcher;
  app::WorkspaceView* root = nullptr;
  std::vector<std::string> calls;  // what the window asked of other parts, in order

  app::Workspace& build(QSize size = {1280, 840}) {
    app::Workspace& w = open();
    root = new app::WorkspaceView(&w, std::chrono::steady_clock::now());
    window->setCentralWidget(root);
    keymap.add(app::input_key_bindings());
    keymap.add(app::app_key_bindings());
    dispatcher = std::make_unique<app::Dispatcher>(keymap);
    app::install_window_commands(*dispatcher, *root,
                                 std::make_shared<platform::WindowOps>(window.get()));
    record_requests(w);
    window->resize(size);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    settle();
    ws->focus_content();
    return w;
  }

  void TearDown() override {
    dispatcher.reset();
    WorkspaceTest::TearDown();
  }

  // Lets the coalesced refresh and the layouts run.
  void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  void show(board::MainView view) {
    ws->set_view(view);
    settle();
  }

  // Runs a command as a key press would: along the focus path from the content.
  bool run(app::Command command) {
    ws->focus_content();
    const bool ran = dispatcher->dispatch(command);
    settle();
    return ran;
  }

  app::TitleBar* bar() const { return root->title_bar(); }

  // Stands in for the handlers other parts of the window register on the root.
  void record_commands(std::initializer_list<app::Command> commands) {
    for (app::Command c : commands)
      dispatcher->on(root, c, [this, c] { calls.push_back(std::string(app::command_name(c))); });
  }

  template <typename W = QWidget>
  W* element(const char* id) const {
    return window->findChild<W*>(QString::fromLatin1(id));
  }

  // Whether the element is drawn in the window now.
  bool shown(const char* id) const {
    QWidget* w = element(id);
    return w && w->isVisibleTo(window.get());
  }

 private:
  void record_requests(app::Workspace& w) {
    QObject::connect(&w, &app::Workspace::item_editor_requested,
                     [this](const Id& id) { calls.push_back("open " + id.str()); });
  }
};

}  // namespace tessarine::test
