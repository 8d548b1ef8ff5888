#pragma once
// The settings: where the library lives and how large it is, moving or reopening it, the
// default library, import and backup, the appearance and the language. The content is built
// again from the workspace whenever it changes, so every choice shows at once.

#include <QDialog>
#include <QPointer>
#include <filesystem>
#include <optional>

#include "i18n/language.hpp"
#include "store/prefs.hpp"

class QScrollArea;
class QVBoxLayout;

namespace tessarine::app {

class Workspace;

class SettingsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SettingsDialog(Workspace& workspace);

  // Builds the content again from the workspace.
  void rebuild();

  // The actions of the controls.
  void set_appearance(Appearance appearance);
  // None: "Same as System".
  void set_language(std::optional<Language> language);
  void reveal_library();
  void move_library();
  void use_default_library();
  void import_earlier();
  void export_library();
  // The languages by their own names after "Same as System", the stored choice checked.
  void open_language_menu();

 private:
  QWidget* section(const QString& heading);

  QPointer<Workspace> workspace_;
  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  QVBoxLayout* column_ = nullptr;
};

QDialog* open_settings_dialog(Workspace& workspace);

// The default library is the folder "Tessarine Library" of the data folder (compared by
// components).
bool is_default_library(const std::filesystem::path& root, const std::filesystem::path& data_dir);

}  // namespace tessarine::app
