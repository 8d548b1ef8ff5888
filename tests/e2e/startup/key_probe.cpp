// A window shaped like the main window's key contexts, on the application's own key dispatch:
// the root declares "Workspace", a content area "Grid", a detail view "Detail" with a note
// editor ("Detail NoteEditor"). Every command that reaches a handler is printed as
// "ran <command> in <element>". --focus=grid|note chooses where the keyboard focus starts.

#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>

#include "commands/default_bindings.hpp"
#include "commands/dispatcher.hpp"
#include "commands/key_context.hpp"
#include "platform/platform.hpp"

using namespace tessarine;
using namespace tessarine::app;

int main(int argc, char** argv) {
  bool focus_grid = argc > 1 && std::strcmp(argv[1], "--focus=grid") == 0;
  platform::Platform platform(argc, argv);
  Keymap keymap;
  keymap.add(input_key_bindings());
  keymap.add(app_key_bindings());
  Dispatcher dispatcher(keymap);
  dispatcher.install();

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Key probe"));
  auto* root = new QWidget(&window);
  declare_key_context(root, kContextWorkspace);
  auto* layout = new QVBoxLayout(root);
  auto* grid = new QWidget(root);
  grid->setFocusPolicy(Qt::StrongFocus);
  declare_key_context(grid, kContextGrid);
  auto* detail = new QWidget(root);
  declare_key_context(detail, kContextDetail);
  auto* note = new QPlainTextEdit(detail);
  declare_key_context(note, "Detail NoteEditor");
  (new QVBoxLayout(detail))->addWidget(note);
  layout->addWidget(grid);
  layout->addWidget(detail);
  window.setCentralWidget(root);

  auto report = [](Command c, const char* where) {
    return [c, where] {
      std::printf("ran %s in %s\n", std::string(command_name(c)).c_str(), where);
      std::fflush(stdout);
    };
  };
  for (const auto& record : command_catalogue()) {
    dispatcher.on(root, record.command, report(record.command, "workspace"));
  }
  for (Command c : {Command::FormatBold, Command::FormatCode, Command::FormatBullets,
                    Command::FormatNumbers, Command::FormatChecklist}) {
    dispatcher.on(detail, c, report(c, "detail"));
  }
  dispatcher.off(root, Command::Quit);
  dispatcher.on_app(Command::Quit, [&platform] { platform.quit(); });

  window.resize(600, 400);
  window.show();
  QTimer::singleShot(0, [&] {
    (focus_grid ? static_cast<QWidget*>(grid) : note)->setFocus();
    std::printf("ready\n");
    std::fflush(stdout);
  });
  return platform.run([] {});
}
