/*
 * Builds the menu bar as plain data, in the order in which the menus and entries are listed. The
 * labels are copied out of the text table, so a finished set of menus keeps the language it was
 * built in and has to be built again after the language changes. Shortcuts are not stored either:
 * menu_bindings finds them in the keymap by the entry's command.
 */
#include "menus/menu_bar.hpp"

#include "i18n/i18n.hpp"

namespace tessarine::app {

namespace {
// Entries start unticked. The role is left out except in the Edit menu, where os_action later maps
// it to one of the platform's own actions.
CommandEntry entry(TextId label, Command command, std::optional<EditRole> role = std::nullopt) {
  return CommandEntry{std::string(ui_text(label)), command, role, false};
}
std::string name(TextId id) { return std::string(ui_text(id)); }
}  // namespace

std::vector<Menu> build_menus() {
  using C = Command;
  using T = TextId;
  const MenuSeparator sep;
  std::vector<Menu> menus;
  // The first menu carries the product's name in every language.
  menus.push_back({"Tessarine",
                   {entry(T::AboutApp, C::About), sep, entry(T::SettingsMenu, C::Settings), sep,
                    ServicesMenu{name(T::Services)}, sep, entry(T::HideApp, C::Hide),
                    entry(T::HideOthers, C::HideOthers), entry(T::ShowAll, C::ShowAll), sep,
                    entry(T::QuitApp, C::Quit)}});
  menus.push_back(
      {name(T::MenuFile),
       {entry(T::NewBoard, C::NewBoard), entry(T::NewNote, C::NewNote),
        entry(T::AddLinkMenu, C::AddLink), entry(T::AddImagesMenu, C::AddImages), sep,
        entry(T::ImportMenu, C::ImportArchive), entry(T::ImportTessarine1Menu, C::ImportTessarine1),
        sep, entry(T::ExportBoardMenu, C::ExportBoard),
        entry(T::ExportLibraryMenu, C::ExportLibrary),
        entry(T::ExportSheetPdfMenu, C::ExportSheetPdf),
        entry(T::ExportSheetPngMenu, C::ExportSheetPng), sep,
        entry(T::CloseWindow, C::CloseWindow)}});
  // Undo, Redo, Cut and Copy issue the Input commands, while Paste and Select All issue commands
  // without that prefix. All six carry a role; Move to Trash and Find are plain commands.
  menus.push_back(
      {name(T::MenuEdit),
       {entry(T::Undo, C::InputUndo, EditRole::Undo), entry(T::Redo, C::InputRedo, EditRole::Redo),
        sep, entry(T::Cut, C::InputCut, EditRole::Cut),
        entry(T::Copy, C::InputCopy, EditRole::Copy), entry(T::Paste, C::Paste, EditRole::Paste),
        entry(T::SelectAll, C::SelectAll, EditRole::SelectAll), sep,
        entry(T::MoveToTrash, C::DeleteSelection), sep, entry(T::Find, C::FocusSearch)}});
  menus.push_back(
      {name(T::MenuFormat),
       {entry(T::Bold, C::FormatBold), entry(T::Italic, C::FormatItalic),
        entry(T::Strikethrough, C::FormatStrikethrough), entry(T::InlineCode, C::FormatCode),
        entry(T::Link, C::FormatLink), sep, entry(T::Heading1, C::FormatHeading1),
        entry(T::Heading2, C::FormatHeading2), entry(T::Heading3, C::FormatHeading3), sep,
        entry(T::BulletedList, C::FormatBullets), entry(T::NumberedList, C::FormatNumbers),
        entry(T::Checklist, C::FormatChecklist), entry(T::Quote, C::FormatQuote), sep,
        entry(T::CodeBlock, C::FormatCodeBlock), entry(T::Divider, C::FormatDivider)}});
  menus.push_back(
      {name(T::MenuView),
       {entry(T::Boards, C::ShowBoards), entry(T::AllItems, C::ShowAllItems),
        entry(T::Trash, C::ShowTrash), sep, entry(T::CanvasOrRows, C::ToggleCanvas), sep,
        entry(T::LargerThumbnails, C::ZoomIn), entry(T::SmallerThumbnails, C::ZoomOut)}});
  // Zoom is a command of its own, separate from the ZoomIn and ZoomOut that the View menu issues
  // for thumbnails.
  menus.push_back(
      {name(T::MenuWindow), {entry(T::Minimize, C::Minimize), entry(T::Zoom, C::Zoom)}});
  menus.push_back({name(T::MenuHelp), {entry(T::AppHelp, C::Help)}});
  return menus;
}

}  // namespace tessarine::app
