/*
 * Shows the settings as one scrolling column that is thrown away and built again from the
 * workspace at every refresh. The controls therefore keep no state of their own: a click changes
 * the preferences or the library through the workspace, and the next rebuild shows the result.
 * Changes of appearance and language leave the dialog open, while the actions that switch, import
 * or export a library close it first and then go on with the workspace alone.
 */
#include "settings/settings_dialog.hpp"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "assets/icon_assets.hpp"
#include "dialogs/app_version.hpp"
#include "dialogs/dialog_parts.hpp"
#include "i18n/i18n.hpp"
#include "library_io/library_switch.hpp"
#include "library_io/transfer_panels.hpp"
#include "platform/platform.hpp"
#include "settings/default_library.hpp"
#include "settings/settings_style.hpp"
#include "store/library_location.hpp"
#include "tessarine/library/query/query.hpp"
#include "theme/apply_theme.hpp"
#include "theme/theme_palette.hpp"
#include "ui/rem.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace fs = std::filesystem;

// Compares the paths as text after normalising them, without reading the disk: "/data/x/../Lib"
// equals "/data/Lib", but a symbolic link to the default folder counts as another library.
bool is_default_library(const fs::path& root, const fs::path& data_dir) {
  return root.lexically_normal() == default_library_folder(data_dir).lexically_normal();
}

namespace {

// A null icon_name gives a button with text only. The icon is drawn once, in the palette's current
// text colour and at the parent's pixel ratio, so it follows a theme change only when the button
// is built anew.
QPushButton* icon_button(const char* id, const char* icon_name, const QString& label,
                         QWidget* parent) {
  QPushButton* button = dialog_button(id, label, parent);
  if (icon_name) {
    button->setIcon(QIcon(render_svg(
        icon(icon_name), QSize(settings_style::kButtonIconSize, settings_style::kButtonIconSize),
        tessarine::app::palette().q(PaletteRole::Text), parent->devicePixelRatioF())));
  }
  return button;
}

// Goes through the whole library and leaves out the items that query::item_visible rejects, so the
// number can be smaller than lib.items.size().
size_t visible_item_count(const Library& lib) {
  size_t n = 0;
  for (const auto& [id, item] : lib.items) {
    if (query::item_visible(lib, *item)) ++n;
  }
  return n;
}

// Empty both when no language is stored and when the stored code is not recognised; in either case
// the language button falls back to "same as system".
std::optional<std::string> stored_language_label(const std::optional<std::string>& code) {
  if (!code) return std::nullopt;
  auto language = language_from_code(*code);
  if (!language) return std::nullopt;
  return std::string(language_info(*language).own_name);
}

}  // namespace

// The dialog deletes itself when closed, so it has to be created with new, as open_settings_dialog
// does. The scroll area must exist before the first rebuild, which puts the content into it.
SettingsDialog::SettingsDialog(Workspace& workspace)
    : QDialog(workspace.window()), workspace_(&workspace) {
  setObjectName(QStringLiteral("settings-dialog"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedWidth(settings_style::kWidth);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // In a small window the content scrolls rather than being squeezed.
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The content keeps the size rebuild gives it; a resizable one would be fitted to the viewport
  // instead.
  scroll_->setWidgetResizable(false);
  outer->addWidget(scroll_);
  connect(&workspace, &Entity::refreshed, this, &SettingsDialog::rebuild);
  rebuild();
}

// Adds a titled box at the end of the current column. Both content_ and column_ must already
// belong to the new content, so rebuild creates them before its first section. The box's layout is
// a QVBoxLayout, which the callers rely on when they cast it to add their rows.
QWidget* SettingsDialog::section(const QString& heading) {
  auto* box = new QWidget(content_);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(settings_style::kInSectionGap);
  QLabel* title =
      dialog_text(heading, static_cast<int>(std::lround(rem(settings_style::kHeadingTextRem))),
                  static_cast<int>(PaletteRole::FaintText), box);
  QFont font = title->font();
  font.setWeight(QFont::DemiBold);
  title->setFont(font);
  column->addWidget(title);
  column_->addWidget(box);
  return box;
}

// Replaces the whole content instead of updating single controls, so texts, icons, counts and
// marks all follow a change of language, theme or library. Pointers to controls inside the content
// do not survive this call.
void SettingsDialog::rebuild() {
  if (!workspace_) return;
  Workspace& ws = *workspace_;
  setWindowTitle(ui_qtext(TextId::Settings));
  // Null on the first call, made by the constructor, when there is nothing to remove.
  if (content_) {
    // Out of the dialog at once (its controls are found by name), deleted once its events end.
    scroll_->takeWidget();
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = new QWidget();
  content_->setFixedWidth(settings_style::kContentWidth);
  column_ = new QVBoxLayout(content_);
  column_->setContentsMargins(settings_style::kMarginSide, settings_style::kMarginTopBottom,
                              settings_style::kMarginSide, settings_style::kMarginTopBottom);
  column_->setSpacing(settings_style::kSectionGap);
  column_->addWidget(dialog_title(ui_qtext(TextId::Settings), content_));
  const int secondary = static_cast<int>(PaletteRole::SecondaryText);

  // Library.
  QWidget* library = section(ui_qtext(TextId::Library));
  auto* lib_column = static_cast<QVBoxLayout*>(library->layout());
  const std::string counts = plural(TextId::NBoards, query::sorted_boards(ws.library()).size()) +
                             ", " + plural(TextId::NItems, visible_item_count(ws.library()));
  QLabel* count_line =
      dialog_text(qstr(counts), static_cast<int>(std::lround(rem(settings_style::kCountsTextRem))),
                  static_cast<int>(PaletteRole::Text), library);
  count_line->setObjectName(QStringLiteral("library-counts"));
  lib_column->addWidget(count_line);
  const bool is_default = is_default_library(ws.library().root, ws.data_dir());
  // The default library is described in words; any other one is shown by its full path, which can
  // be selected and copied.
  QLabel* path_line = dialog_text(is_default ? ui_qtext(TextId::LibraryIsLocal)
                                             : QString::fromStdString(ws.library().root.string()),
                                  static_cast<int>(std::lround(rem(settings_style::kPathTextRem))),
                                  secondary, library);
  path_line->setObjectName(QStringLiteral("library-path"));
  path_line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lib_column->addWidget(path_line);
  lib_column->addWidget(dialog_text(ui_qtext(TextId::LibrarySyncHint),
                                    settings_style::kHintTextSize, secondary, library));
  auto* move =
      icon_button("move-lib", "folder-input", ui_qtext(TextId::MoveOrOpenLibrary), library);
  auto* show = icon_button("show-lib", "folder-open", ui_qtext(TextId::ShowInFolder), library);
  std::vector<QPushButton*> lib_buttons{move, show};
  connect(move, &QPushButton::clicked, this, &SettingsDialog::move_library);
  connect(show, &QPushButton::clicked, this, &SettingsDialog::reveal_library);
  // The way back is offered only while another library is shown. It joins the list before
  // button_rows lays the buttons out.
  if (!is_default) {
    auto* local = dialog_button("default-lib", ui_qtext(TextId::UseLocalLibrary), library);
    lib_buttons.push_back(local);
    connect(local, &QPushButton::clicked, this, &SettingsDialog::use_default_library);
  }
  lib_column->addLayout(button_rows(lib_buttons, settings_style::kButtonRowWidth));

  // Import & Backup.
  QWidget* backup = section(ui_qtext(TextId::ImportAndBackup));
  auto* backup_column = static_cast<QVBoxLayout*>(backup->layout());
  auto* import = dialog_button("import-t1", ui_qtext(TextId::ImportTessarine1Menu), backup);
  auto* export_lib = dialog_button("export-lib", ui_qtext(TextId::ExportLibraryMenu), backup);
  backup_column->addLayout(button_rows({import, export_lib}, settings_style::kButtonRowWidth));
  backup_column->addWidget(dialog_text(ui_qtext(TextId::ImportBackupHint),
                                       settings_style::kSmallHintTextSize, secondary, backup));
  connect(import, &QPushButton::clicked, this, &SettingsDialog::import_earlier);
  connect(export_lib, &QPushButton::clicked, this, &SettingsDialog::export_library);

  // Appearance.
  QWidget* look = section(ui_qtext(TextId::Appearance));
  auto* look_row = new QHBoxLayout();
  look_row->setSpacing(settings_style::kAppearanceGap);
  // The three buttons form no exclusive group: which one is checked comes from the stored
  // preference at each rebuild. A button's object name is its translated label, so it changes with
  // the language.
  for (auto [value, text] : {std::pair{Appearance::System, TextId::AppearanceSystem},
                             std::pair{Appearance::Light, TextId::AppearanceLight},
                             std::pair{Appearance::Dark, TextId::AppearanceDark}}) {
    const QString label = ui_qtext(text);
    auto* button = new QPushButton(label, look);
    button->setObjectName(label);
    // Push buttons in a QDialog are auto-default unless told otherwise, and pressing Enter could
    // then trigger one of them.
    button->setAutoDefault(false);
    button->setCheckable(true);
    button->setChecked(ws.prefs().appearance == value);
    // The init capture copies the value, so the handler does not depend on the loop's structured
    // binding, which is gone by the time of the click.
    connect(button, &QPushButton::clicked, this, [this, value = value] { set_appearance(value); });
    look_row->addWidget(button, 1);
  }
  static_cast<QVBoxLayout*>(look->layout())->addLayout(look_row);

  // Language.
  QWidget* language = section(ui_qtext(TextId::Language));
  // The button names the stored choice, not the language in use: without a stored one it reads
  // "same as system", whatever language that leads to.
  const auto own = stored_language_label(ws.prefs().language);
  auto* dropdown = new QPushButton(own ? qstr(*own) : ui_qtext(TextId::SameAsSystem), language);
  dropdown->setObjectName(QStringLiteral("language"));
  dropdown->setAutoDefault(false);
  dropdown->setIcon(QIcon(render_svg(
      icon("chevron-down"), QSize(settings_style::kMenuArrowSize, settings_style::kMenuArrowSize),
      tessarine::app::palette().q(PaletteRole::SecondaryText), devicePixelRatioF())));
  dropdown->setLayoutDirection(Qt::RightToLeft);  // the chevron after the label
  connect(dropdown, &QPushButton::clicked, this, &SettingsDialog::open_language_menu);
  auto* language_row = new QHBoxLayout();
  language_row->addWidget(dropdown);
  language_row->addStretch(1);
  static_cast<QVBoxLayout*>(language->layout())->addLayout(language_row);

  // Footer and Done.
  const std::string footer =
      "Tessarine " + std::string(kAppVersion) + " · " + std::string(ui_text(TextId::PrivacyNote));
  QLabel* footer_line =
      dialog_text(qstr(footer), static_cast<int>(std::lround(rem(settings_style::kFooterTextRem))),
                  static_cast<int>(PaletteRole::FaintText), content_);
  footer_line->setObjectName(QStringLiteral("settings-footer"));
  column_->addWidget(footer_line);
  auto* done = dialog_button("done", ui_qtext(TextId::Done), content_);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  column_->addWidget(done);

  // Wrapped texts need the height their lines take at this width, which a plain size hint
  // does not give.
  const int width = settings_style::kContentWidth;
  int height = column_->hasHeightForWidth() ? column_->totalHeightForWidth(width)
                                            : content_->sizeHint().height();
  // The content gets its full height before the limit below is applied; only the dialog is cut
  // down. If the content needs 900 and the window leaves 700, the dialog becomes 700 high and the
  // content scrolls inside it.
  content_->resize(width, height);
  // The scroll area takes ownership of the content, which had no parent until now.
  scroll_->setWidget(content_);
  if (QWidget* window = parentWidget())
    height = std::min(height, window->height() - settings_style::kWindowRoom);
  // The minimum is applied last, so it wins even when the window leaves less room than that.
  setFixedHeight(std::max(settings_style::kMinHeight, height));
}

// Opens the menu under the language button. The button is looked up by name because each rebuild
// makes a new one. The menu belongs to the dialog, not to the content, so a rebuild set off by a
// choice does not delete it along with the old controls.
void SettingsDialog::open_language_menu() {
  if (!workspace_) return;
  auto* button = findChild<QPushButton*>(QStringLiteral("language"));
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("language-menu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // An unrecognised code counts as nothing stored, as in stored_language_label, so the tick and
  // the button's label agree.
  const std::optional<Language> stored = workspace_->prefs().language
                                             ? language_from_code(*workspace_->prefs().language)
                                             : std::nullopt;
  QAction* same = menu->addAction(ui_qtext(TextId::SameAsSystem));
  same->setCheckable(true);
  same->setChecked(!stored);
  connect(same, &QAction::triggered, this, [this] { set_language(std::nullopt); });
  // The menu's own order, not the languages' numbering.
  constexpr Language kMenuOrder[] = {
      Language::English,   Language::German,   Language::Spanish,
      Language::French,    Language::Italian,  Language::PortugueseBrazil,
      Language::Ukrainian, Language::Japanese, Language::ChineseSimplified};
  for (Language language : kMenuOrder) {
    const LanguageInfo& info = language_info(language);
    QAction* entry = menu->addAction(qstr(info.own_name));
    entry->setCheckable(true);
    // An empty optional equals no language, so none of these entries is ticked while "same as
    // system" is.
    entry->setChecked(stored == info.language);
    connect(entry, &QAction::triggered, this, [this, l = info.language] { set_language(l); });
  }
  // popup returns at once, and the choice arrives later through the actions; hence a menu on the
  // heap that deletes itself when closed. Without the button it opens at the mouse pointer.
  menu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}

// Stores the choice first, then applies the theme, and notifies last, so that whatever is redrawn
// afterwards reads the new preference and the new palette. Without a platform instance the window
// appearance is taken as Light.
void SettingsDialog::set_appearance(Appearance appearance) {
  if (!workspace_) return;
  workspace_->open_library().change_prefs(
      [appearance](Prefs& prefs) { prefs.appearance = appearance; });
  platform::Platform* platform = platform::Platform::instance();
  apply_theme(appearance,
              platform ? platform->window_appearance() : platform::WindowAppearance::Light);
  workspace_->notify();
}

// An empty language removes the stored preference rather than storing a code for the system's
// language. The steps keep an order: the text table must be switched before anything that reads
// labels from it is renewed.
void SettingsDialog::set_language(std::optional<Language> language) {
  if (!workspace_) return;
  Workspace& ws = *workspace_;
  ws.open_library().change_prefs([&](Prefs& prefs) {
    if (language) {
      prefs.language = std::string(language_info(*language).pref_code);
    } else {
      prefs.language.reset();
    }
  });
  // The result is the language actually shown, which is needed when none is stored; the default
  // locale is set from it, not from the argument.
  const Language shown = init_language(ws.prefs().language);
  const std::string_view locale = language_info(shown).kit_locale;
  QLocale::setDefault(QLocale(qstr(locale)));
  // The menus hold copies of their labels, so they stay in the old language until they are built
  // again.
  emit ws.menus_outdated();
  // The search field lies outside this dialog and is not renewed by rebuild, so its placeholder is
  // set here.
  if (ws.search_input()) ws.search_input()->setPlaceholderText(ui_qtext(TextId::Search));
  ws.notify();
}

// Points the platform at library.json inside the library, not at the folder itself. The dialog
// stays open, and without a platform nothing happens.
void SettingsDialog::reveal_library() {
  if (!workspace_) return;
  if (platform::Platform* platform = platform::Platform::instance()) {
    platform->reveal_path(workspace_->library().root / "library.json");
  }
}

// Takes its own guarded pointer before accept, because closing sets off the dialog's deletion;
// after that only the local is used, and it is checked again in case the workspace has gone. The
// folder panel is asked for once the dialog is closed.
void SettingsDialog::move_library() {
  QPointer<Workspace> ws = workspace_;
  accept();
  platform::Platform* platform = platform::Platform::instance();
  if (ws && platform) choose_library_folder(*ws, platform_panels(*platform));
}

// Closes first, as move_library does, so a notice about a failed open appears in the window
// without this dialog over it.
void SettingsDialog::use_default_library() {
  QPointer<Workspace> ws = workspace_;
  accept();
  if (ws) reset_library_to_default(*ws);
}

// Issues the same command as the File menu's entry, so both ways lead to one import;
// export_library does likewise for the export.
void SettingsDialog::import_earlier() {
  QPointer<Workspace> ws = workspace_;
  accept();
  if (ws) emit ws->command_requested(Command::ImportTessarine1);
}

void SettingsDialog::export_library() {
  QPointer<Workspace> ws = workspace_;
  accept();
  if (ws) emit ws->command_requested(Command::ExportLibrary);
}

// Shows the dialog modal to its window and returns without waiting for it. The dialog owns itself:
// the returned pointer dangles once it has been closed, and the caller must not delete it.
QDialog* open_settings_dialog(Workspace& workspace) {
  auto* dialog = new SettingsDialog(workspace);
  dialog->open();
  return dialog;
}

}  // namespace tessarine::app
