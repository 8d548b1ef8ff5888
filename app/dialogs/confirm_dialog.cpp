/*
 * Builds the question before the trash is emptied and the About dialog, and opens each before
 * returning it. Both are laid out in one column from shared text and button helpers, and both are
 * deleted once closed, so a kept pointer goes stale. Opening is window-modal and returns at once:
 * the answer arrives later through the button signals, and only the ok button leads to emptying
 * the trash.
 */
#include "dialogs/confirm_dialog.hpp"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "assets/assets.hpp"
#include "dialogs/app_version.hpp"
#include "dialogs/dialog_parts.hpp"
#include "i18n/i18n.hpp"
#include "trash/trash_actions.hpp"
#include "ui/rem.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

QDialog* confirm_empty_trash(Workspace& workspace) {
  auto* dialog = new QDialog(workspace.window());
  dialog->setObjectName(QStringLiteral("confirm-dialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(ui_qtext(TextId::EmptyTrashQuestion));
  dialog->setFixedWidth(400);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(20, 18, 20, 16);
  column->setSpacing(10);
  column->addWidget(dialog_title(ui_qtext(TextId::EmptyTrashQuestion), dialog));
  column->addWidget(dialog_text(ui_qtext(TextId::EmptyTrashWarning), 13,
                                static_cast<int>(PaletteRole::SecondaryText), dialog));
  column->addSpacing(6);
  auto* cancel = dialog_button("cancel", ui_qtext(TextId::Cancel), dialog);
  auto* ok = dialog_button("ok", ui_qtext(TextId::EmptyTrash), dialog);
  column->addLayout(dialog_footer({cancel, ok}));

  // The dialog outlives this call, so the ok handler holds the workspace through a QPointer, which
  // turns null if the workspace is destroyed first; ok then only closes the dialog.
  QPointer<Workspace> handle(&workspace);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, handle] {
    if (handle) empty_trash(*handle);
    dialog->accept();
  });
  dialog->open();
  return dialog;
}

QDialog* open_about_dialog(QWidget* window) {
  auto* dialog = new QDialog(window);
  dialog->setObjectName(QStringLiteral("about-dialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFixedWidth(360);
  auto* column = new QVBoxLayout(dialog);
  const int pad = static_cast<int>(rem(1));
  column->setContentsMargins(pad, pad, pad, pad);
  column->setSpacing(static_cast<int>(rem(0.5)));
  column->setAlignment(Qt::AlignHCenter);

  auto* picture = new QLabel(dialog);
  picture->setObjectName(QStringLiteral("about-icon"));
  QPixmap icon = application_picture();
  // Scaled in physical pixels and then marked with the ratio, so the picture stays sharp on dense
  // screens: at a ratio of 2 its longer side becomes 192 pixels and still draws as 96. A null
  // picture skips this step, and the label keeps its fixed size with nothing in it.
  if (!icon.isNull()) {
    icon = icon.scaled(96 * dialog->devicePixelRatio(), 96 * dialog->devicePixelRatio(),
                       Qt::KeepAspectRatio, Qt::SmoothTransformation);
    icon.setDevicePixelRatio(dialog->devicePixelRatio());
  }
  picture->setPixmap(icon);
  picture->setFixedSize(96, 96);
  column->addWidget(picture, 0, Qt::AlignHCenter);

  auto* name = new QLabel(QStringLiteral("Tessarine"), dialog);
  name->setObjectName(QStringLiteral("about-name"));
  QFont font = name->font();
  font.setPixelSize(static_cast<int>(rem(1.25)));
  font.setWeight(QFont::Bold);
  name->setFont(font);
  column->addWidget(name, 0, Qt::AlignHCenter);

  // The number is filled in at the placeholder v of the translated text, so each translation
  // decides where it stands.
  auto* version =
      dialog_text(qstr(fill_placeholders(ui_text(TextId::VersionV), {{"v", kAppVersion}})), 13,
                  static_cast<int>(PaletteRole::SecondaryText), dialog);
  version->setObjectName(QStringLiteral("about-version"));
  column->addWidget(version, 0, Qt::AlignHCenter);

  auto* notice =
      dialog_text(QStringLiteral("© 2026 The Tessarine makers"), static_cast<int>(rem(0.75)),
                  static_cast<int>(PaletteRole::FaintText), dialog);
  notice->setObjectName(QStringLiteral("about-notice"));
  column->addWidget(notice, 0, Qt::AlignHCenter);
  dialog->open();
  return dialog;
}

}  // namespace tessarine
