/*
 * Follows the menus from plain data to live Qt actions. build_menus makes the entries in the
 * current language, menu_bindings and menu_keystroke pick the shortcut to show from a keymap, and
 * set_app_menus hands both to the platform, which fills the window's menu bar and reports a chosen
 * entry as a command number. The current language is process-wide state, so these tests set it
 * before building menus, and those that switch to German go back to English.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "commands/default_bindings.hpp"
#include "i18n/i18n.hpp"
#include "menus/install_menus.hpp"
#include "menus/menu_bar.hpp"
#include "platform/platform.hpp"
#include "support/qt_app.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {
// One line per entry: "-" for a separator, "[Services]" for the services menu, else the label.
std::vector<std::string> outline(const Menu& menu) {
  std::vector<std::string> out;
  for (const auto& entry : menu.entries) {
    if (std::holds_alternative<MenuSeparator>(entry)) {
      out.push_back("-");
    } else if (auto* services = std::get_if<ServicesMenu>(&entry)) {
      out.push_back("[" + services->name + "]");
    } else {
      // std::get throws for any other alternative, so a new kind of entry needs its own branch
      // above.
      out.push_back(std::get<CommandEntry>(entry).label);
    }
  }
  return out;
}
}  // namespace

TEST(MenuBar, SevenMenusWithTheirEntriesInOrder) {
  // Set explicitly, since an earlier test may have left another language behind.
  app::internal::store_current_language(Language::English);
  auto menus = build_menus();
  ASSERT_EQ(menus.size(), 7u);
  using V = std::vector<std::string>;
  EXPECT_EQ(menus[0].name, "Tessarine");
  EXPECT_EQ(outline(menus[0]),
            (V{"About Tessarine", "-", "Settings…", "-", "[Services]", "-", "Hide Tessarine",
               "Hide Others", "Show All", "-", "Quit Tessarine"}));
  EXPECT_EQ(menus[1].name, "File");
  EXPECT_EQ(outline(menus[1]),
            (V{"New Board", "New Note", "Add Link…", "Add Images…", "-", "Import…",
               "Import from Tessarine 1…", "-", "Export Board…", "Export Library…",
               "Export Sheet as PDF…", "Export Sheet as PNG…", "-", "Close Window"}));
  EXPECT_EQ(menus[2].name, "Edit");
  EXPECT_EQ(outline(menus[2]), (V{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All", "-",
                                  "Move to Trash", "-", "Find"}));
  EXPECT_EQ(menus[3].name, "Format");
  EXPECT_EQ(outline(menus[3]),
            (V{"Bold", "Italic", "Strikethrough", "Inline Code", "Link", "-", "Heading 1",
               "Heading 2", "Heading 3", "-", "Bulleted List", "Numbered List", "Checklist",
               "Quote", "-", "Code Block", "Divider"}));
  EXPECT_EQ(menus[4].name, "View");
  EXPECT_EQ(outline(menus[4]), (V{"Boards", "All Items", "Trash", "-", "Free Canvas / Rows", "-",
                                  "Larger Thumbnails", "Smaller Thumbnails"}));
  EXPECT_EQ(outline(menus[5]), (V{"Minimize", "Zoom"}));
  EXPECT_EQ(outline(menus[6]), (V{"Tessarine Help"}));

  // The edit roles: Undo, Redo, Cut and Copy are the kit's input commands.
  auto command_at = [&](size_t menu, size_t index) {
    // The index counts separators too, and pointing at one makes std::get throw. In Edit, "Move to
    // Trash" is 8: seven entries and separators up to "Select All" at 6, then a separator at 7.
    return std::get<CommandEntry>(menus[menu].entries[index]);
  };
  EXPECT_EQ(command_at(2, 0).command, Command::InputUndo);
  EXPECT_EQ(command_at(2, 0).role, EditRole::Undo);
  EXPECT_EQ(command_at(2, 4).command, Command::InputCopy);
  EXPECT_EQ(command_at(2, 5).command, Command::Paste);
  EXPECT_EQ(command_at(2, 5).role, EditRole::Paste);
  EXPECT_EQ(command_at(2, 8).command, Command::DeleteSelection);
  // Deleting goes by its command alone and has no edit role, unlike Paste.
  EXPECT_FALSE(command_at(2, 8).role);
  // The entry labelled "Larger Thumbnails" issues ZoomIn; the menu label and the command name
  // differ.
  EXPECT_EQ(command_at(4, 6).command, Command::ZoomIn);
  EXPECT_EQ(command_at(6, 0).command, Command::Help);
}

TEST(MenuBar, LabelsFollowTheCurrentLanguageExceptTheProductMenu) {
  app::internal::store_current_language(Language::German);
  auto menus = build_menus();
  // The expected labels come from the text table, so rewording a translation does not break this
  // test. Only the product menu is compared with a fixed name.
  const TextTable& german = text_table(Language::German);
  EXPECT_EQ(menus[0].name, "Tessarine");
  EXPECT_EQ(menus[1].name, text_in(german, TextId::MenuFile));
  EXPECT_EQ(menus[6].name, text_in(german, TextId::MenuHelp));
  EXPECT_EQ(std::get<CommandEntry>(menus[3].entries[0]).label, text_in(german, TextId::Bold));
  // Later tests in the process would otherwise build German menus.
  app::internal::store_current_language(Language::English);
}

TEST(MenuShortcuts, ChosenFromTheKeymap) {
  Keymap keymap;
  // Only the application's own bindings are loaded, not the input ones.
  keymap.add(app_key_bindings());
  auto shown = [&](Command c) -> std::string {
    // Two steps: menu_bindings collects the bindings of the command, then menu_keystroke chooses
    // the one to show. No choice becomes an empty string here.
    auto keys = platform::menu_keystroke(menu_bindings(keymap, c));
    return keys ? QKeySequence(*keys).toString(QKeySequence::NativeText).toStdString() : "";
  };
  // NativeText writes the modifiers in the platform's style, so the expected "Ctrl+" forms do not
  // hold on macOS, where Qt prints symbols.
  EXPECT_EQ(shown(Command::Quit), "Ctrl+Q");
  EXPECT_EQ(shown(Command::HideOthers), "Ctrl+Alt+H");
  EXPECT_EQ(shown(Command::NewBoard), "Ctrl+Shift+N");
  EXPECT_EQ(shown(Command::FormatBullets), "Ctrl+Shift+8");
  EXPECT_EQ(shown(Command::ZoomIn), "Ctrl+=");
  EXPECT_EQ(shown(Command::ZoomOut), "Ctrl+-");
  EXPECT_EQ(shown(Command::Settings), "Ctrl+,");
  EXPECT_EQ(shown(Command::FormatCode), "Ctrl+E") << "only a NoteEditor binding: shown anyway";
  // The same keys as FormatCode above: the choice is made for one command at a time, so two
  // commands may show the same shortcut.
  EXPECT_EQ(shown(Command::ExportBoard), "Ctrl+E");
  EXPECT_EQ(shown(Command::DeleteSelection), "Backspace");
  // An empty string means that the command has no keystroke to show; its menu entry exists all the
  // same.
  EXPECT_EQ(shown(Command::ShowAll), "");
  EXPECT_EQ(shown(Command::Help), "");

  // A binding of two keystrokes shows nothing; the default context is preferred.
  std::vector<platform::MenuBinding> two = {
      {{QKeyCombination(Qt::CTRL, Qt::Key_K), QKeyCombination(Qt::Key_1)}, ""}};
  EXPECT_FALSE(platform::menu_keystroke(two));
  std::vector<platform::MenuBinding> mixed = {
      {{QKeyCombination(Qt::CTRL, Qt::Key_G)}, "Grid"},
      {{QKeyCombination(Qt::CTRL, Qt::Key_N)}, "Workspace"}};
  // The "Workspace" binding wins although "Grid" comes first in the list, so context counts before
  // order.
  EXPECT_EQ(platform::menu_keystroke(mixed), QKeyCombination(Qt::CTRL, Qt::Key_N));
}

TEST(PlatformMenus, EntriesShowShortcutsAndComeBackAsCommands) {
  test::qt_app();
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  platform::Platform platform(argc, argv);
  Keymap keymap;
  keymap.add(app_key_bindings());
  std::vector<int> fired;
  // Actions cross the platform boundary as plain ints, so commands are cast on the way out and
  // compared as ints on the way back.
  platform.on_app_menu_action([&](int action) { fired.push_back(action); });
  // Only Help is reported as available, which decides the enabled states checked further down.
  platform.on_validate_app_menu_command(
      [](int action) { return action == static_cast<int>(Command::Help); });
  app::internal::store_current_language(Language::English);
  // Installed before a window exists; the window opened next must still come up with the full bar.
  set_app_menus(platform, build_menus(), keymap);

  auto window = platform.open_window({});
  ASSERT_TRUE(window.ok());
  QMenuBar* bar = (*window)->menuBar();
  ASSERT_EQ(bar->actions().size(), 7);
  QMenu* format = bar->actions()[3]->menu();
  ASSERT_EQ(format->actions().size(), 17);
  // Qt shows the text after the tab in the shortcut column of the menu. Index 10 counts the two
  // separators before "Bulleted List".
  EXPECT_EQ(format->actions()[10]->text(), "Bulleted List\tCtrl+Shift+8");
  QMenu* app_menu = bar->actions()[0]->menu();
  EXPECT_TRUE(app_menu->actions()[4]->menu()) << "the services entry stays, as an empty submenu";
  EXPECT_TRUE(app_menu->actions()[1]->isSeparator());

  // Opening a menu asks which entries have a handler.
  QMenu* help = bar->actions()[6]->menu();
  // Emitting the signal by hand runs the check without popping up a menu on the screen.
  emit help->aboutToShow();
  EXPECT_TRUE(help->actions()[0]->isEnabled());
  emit format->aboutToShow();
  EXPECT_FALSE(format->actions()[0]->isEnabled());

  help->actions()[0]->trigger();
  EXPECT_EQ(fired, std::vector<int>{static_cast<int>(Command::Help)});

  // Rebuilding (a language change, again and again) renews the entries instead of adding to
  // them, and the new bar's entries still issue their commands.
  const size_t before = platform.menu_action_count();
  app::internal::store_current_language(Language::German);
  // Three rounds, because entries that piled up would raise the count further with each one.
  for (int i = 0; i < 3; ++i) set_app_menus(platform, build_menus(), keymap);
  app::internal::store_current_language(Language::English);
  EXPECT_EQ(platform.menu_action_count(), before);
  EXPECT_EQ((*window)->menuBar()->actions().size(), 7);
  (*window)->menuBar()->actions()[6]->menu()->actions()[0]->trigger();
  // One number from before the rebuilds and exactly one from after them: an old connection still
  // alive would add more.
  EXPECT_EQ(fired,
            (std::vector<int>{static_cast<int>(Command::Help), static_cast<int>(Command::Help)}));
  ASSERT_TRUE(platform.get_menus());
  EXPECT_EQ(platform.get_menus()->size(), 7u);
  // The window came back as a raw pointer that the test has to delete, and it goes before the
  // platform does at the end of the scope.
  delete *window;
}
