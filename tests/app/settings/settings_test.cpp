// The settings dialog: the library lines for the default and another folder, the appearance that
// is saved at once, the language that renews the menu bar and the search field while the dialog
// stays open, and folders that may not take the library.

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "library_io/library_switch.hpp"
#include "menus/menu_bar.hpp"
#include "settings/settings_dialog.hpp"
#include "store/library_location.hpp"
#include "support/ink.hpp"
#include "support/views_fixture.hpp"
#include "theme/theme_palette.hpp"

using namespace tessarine::app;

namespace tessarine::test {
namespace {

class SettingsTest : public ViewsTest {
 protected:
  // Opens the dialog through the workspace, as the program does, and then looks it up by its
  // object name.
  SettingsDialog* settings() {
    open_settings_dialog(*ws);
    return open_dialog<SettingsDialog>("settings-dialog");
  }
  QString label(QWidget* d, const char* name) {
    auto* l = d->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<none>");
  }
};

TEST_F(SettingsTest, TheDefaultLibraryAndAnotherFolder) {
  // The library is opened in the default folder itself, which makes the dialog describe the place
  // in words and not by its path.
  Result<Library> lib = Library::open(default_library_folder(data_dir()));
  ASSERT_TRUE(lib);
  make(std::move(lib).value());
  window->show();
  SettingsDialog* d = settings();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->width(), 520);
  EXPECT_EQ(label(d, "library-counts"), "0 boards, 0 items");
  EXPECT_EQ(label(d, "library-path"), "Stored in the app's own folder on this computer.");
  // There is no way back to offer while the default library is in use.
  EXPECT_FALSE(d->findChild<QPushButton*>("default-lib"));
  for (const char* id : {"move-lib", "show-lib", "import-t1", "export-lib", "language", "done",
                         "System", "Light", "Dark"}) {
    EXPECT_TRUE(d->findChild<QPushButton*>(QString::fromLatin1(id))) << id;
  }
  d->reject();

  // Elsewhere: the path shows and the way back is offered.
  test::TempDir other;
  switch_library_folder(*ws, other.path());
  // The library goes into a folder of its own below the chosen one, and the preferences store that
  // inner folder, not the one passed in.
  const auto root = other.path() / "Tessarine Library";
  EXPECT_EQ(ws->library().root, root);
  EXPECT_EQ(ws->prefs().libraryPath, root);
  // back() on an empty list is undefined, so the test has to stop here if no toast came.
  ASSERT_FALSE(toasts().empty());
  EXPECT_EQ(toasts().back().kind, ToastKind::Info);
  d = settings();
  EXPECT_EQ(label(d, "library-path"), QString::fromStdString(root.string()));
  auto* back = d->findChild<QPushButton*>("default-lib");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->text(), "Use Local Library");
  back->click();
  // Going back to the default library closes the dialog, whereas changes of appearance and
  // language leave it open.
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(ws->library().root, default_library_folder(data_dir()));
  // The default is stored as no path at all, not as the path of the default folder.
  EXPECT_FALSE(ws->prefs().libraryPath);
}

TEST_F(SettingsTest, AppearanceIsSavedAndTheDialogStays) {
  open();
  window->show();
  note(board("One"), "n");
  ws->library_changed();
  SettingsDialog* d = settings();
  // One of each takes the singular forms, unlike the "0 boards, 0 items" of an empty library.
  EXPECT_EQ(label(d, "library-counts"), "1 board, 1 item");
  d->findChild<QPushButton*>("Dark")->click();
  // Lets queued events run, so that the checks see the dialog after the change has settled.
  QApplication::processEvents();
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(ws->prefs().appearance, Appearance::Dark);
  // Read back from disk: the choice is already saved while the dialog is still open.
  EXPECT_EQ(load_prefs(data_dir()).appearance, Appearance::Dark);
  EXPECT_TRUE(d->findChild<QPushButton*>("Dark")->isChecked());
  EXPECT_FALSE(d->findChild<QPushButton*>("System")->isChecked());
  // The chosen look stands out in the accent, in the dark as in the light.
  auto filled_with_accent = [&](const char* name) {
    const QImage shot = drawn(d->findChild<QPushButton*>(name));
    // Filled means that more than half of the pixels are near the accent: a 100 x 30 button needs
    // over 1500 of its 3000. A coloured border or label alone would not be enough. The palette is
    // asked anew on each call, so the accent is that of the current appearance.
    return pixels_near(shot, palette().q(PaletteRole::Accent)) > shot.width() * shot.height() / 2;
  };
  EXPECT_TRUE(filled_with_accent("Dark"));
  EXPECT_FALSE(filled_with_accent("System"));
  EXPECT_FALSE(filled_with_accent("Light"));
  // Back to light, which shows that the highlight moves with the choice and does not stay on the
  // earlier button.
  d->findChild<QPushButton*>("Light")->click();
  QApplication::processEvents();
  EXPECT_TRUE(filled_with_accent("Light"));
  EXPECT_FALSE(filled_with_accent("Dark"));
}

TEST_F(SettingsTest, ChoosingALanguageRenewsMenusSearchAndTheDialogAtOnce) {
  open();
  window->show();
  int menus_built = 0;
  std::vector<Menu> last_menus;
  QObject::connect(ws, &Workspace::menus_outdated, [&] {
    ++menus_built;
    // Building the menus inside the signal proves that the language has already changed when the
    // signal arrives.
    last_menus = build_menus();
  });
  SettingsDialog* d = settings();
  EXPECT_EQ(d->findChild<QPushButton*>("language")->text(), "Same as System");

  d->set_language(Language::German);
  QApplication::processEvents();
  EXPECT_EQ(ws->prefs().language, "de");
  EXPECT_EQ(load_prefs(data_dir()).language, "de");
  // One change gives exactly one signal, so the menus are not rebuilt several times over.
  EXPECT_EQ(menus_built, 1);
  ASSERT_GE(last_menus.size(), 2u);
  EXPECT_EQ(last_menus[0].name, "Tessarine");
  EXPECT_EQ(last_menus[1].name, "Datei");
  EXPECT_EQ(ws->search_input()->placeholderText(), "Suchen");
  EXPECT_TRUE(d->isVisible());
  // The dialog is the same object as before; its texts were renewed in place.
  EXPECT_EQ(d->windowTitle(), "Einstellungen");
  EXPECT_EQ(d->findChild<QPushButton*>("language")->text(), "Deutsch");
  EXPECT_EQ(d->findChild<QPushButton*>("done")->text(), QString::fromUtf8("Fertig"));

  // No language means following the system: the preference is cleared, not set to a language code.
  d->set_language(std::nullopt);
  QApplication::processEvents();
  EXPECT_FALSE(ws->prefs().language);
  EXPECT_EQ(ws->search_input()->placeholderText(), "Search");
  EXPECT_EQ(d->findChild<QPushButton*>("language")->text(), "Same as System");
}

TEST_F(SettingsTest, UnderTessarineLangTheShownLanguageStays) {
  ::setenv("TESSARINE_LANG", "de", 1);
  // The variable has to be set before this call, which then puts it ahead of the preference, here
  // absent.
  init_language(std::nullopt);
  EXPECT_EQ(build_menus()[1].name, "Datei");
  open();
  window->show();
  SettingsDialog* d = settings();
  EXPECT_EQ(d->windowTitle(), "Einstellungen");
  d->set_language(Language::French);
  QApplication::processEvents();
  // The choice is stored and shown on the button, but the visible texts stay German because the
  // variable still decides them.
  EXPECT_EQ(ws->prefs().language, "fr");
  EXPECT_EQ(d->windowTitle(), "Einstellungen");
  EXPECT_EQ(d->findChild<QPushButton*>("language")->text(), QString::fromUtf8("Français"));
}

TEST_F(SettingsTest, AFolderInsideTheLibraryIsRefusedWithItsText) {
  open();
  // The target lies inside the library being copied, so a copy there would contain itself.
  switch_library_folder(*ws, root() / "boards");
  ASSERT_FALSE(toasts().empty());
  EXPECT_EQ(toasts().back().kind, ToastKind::Error);
  // rfind with position 0 tests for a prefix; the reason after the colon is left open and printed
  // on failure.
  EXPECT_EQ(toasts().back().message.rfind("Could not copy the library: ", 0), 0u)
      << toasts().back().message;
  // The refusal comes without leaving a folder behind, and the open library stays the same.
  EXPECT_FALSE(std::filesystem::exists(root() / "boards" / "Tessarine Library"));
  EXPECT_EQ(ws->library().root, root());
}

}  // namespace
}  // namespace tessarine::test

namespace tessarine::test {
namespace {

TEST_F(SettingsTest, TheLanguageMenuNamesEachLanguageInItsOwnWords) {
  Prefs prefs;
  // A code with a region, which must be matched in full to find its own entry.
  prefs.language = "pt-BR";
  open(prefs);
  window->show();
  SettingsDialog* d = settings();
  EXPECT_EQ(d->findChild<QPushButton*>("language")->text(),
            QString::fromUtf8("Português (Brasil)"));
  d->open_language_menu();
  auto* menu = d->findChild<QMenu*>("language-menu");
  ASSERT_TRUE(menu);
  QStringList names;
  QStringList checked;
  for (QAction* a : menu->actions()) {
    names << a->text();
    if (a->isChecked()) checked << a->text();
  }
  // The names do not depend on the current language, apart from the first entry. Their order is
  // fixed, and the index used below relies on it.
  EXPECT_EQ(names,
            QStringList({"Same as System", "English", "Deutsch", "Español", "Français", "Italiano",
                         "Português (Brasil)", "Українська", "日本語", "简体中文"}));
  // Exactly one entry is checked, the one of the stored preference.
  EXPECT_EQ(checked, QStringList({"Português (Brasil)"}));
  // Index 7 is "Українська", as "Same as System" takes index 0.
  menu->actions()[7]->trigger();
  QApplication::processEvents();
  EXPECT_EQ(ws->prefs().language, "uk");
}

}  // namespace
}  // namespace tessarine::test
