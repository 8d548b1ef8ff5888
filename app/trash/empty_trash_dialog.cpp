/*
 * Builds the question as a dialog that opens over the window and returns at once, so the answer
 * arrives later through the button signals. Cancel just rejects; the other button runs the
 * callback and then accepts.
 */
#include "trash/empty_trash_dialog.hpp"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/dialog_parts.hpp"
#include "dialogs/dialog_style.hpp"
#include "i18n/i18n.hpp"
#include "theme/theme_palette.hpp"

namespace tessarine::app {

QDialog* confirm_empty_trash(QWidget* window, std::function<void()> confirmed, QObject* asker) {
  auto* dialog = new QDialog(window);
  dialog->setObjectName(QStringLiteral("confirm-dialog"));
  // Closing by either button destroys the dialog, so the returned pointer must not be kept past
  // that.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(ui_qtext(TextId::EmptyTrashQuestion));
  dialog->setFixedWidth(dialog_style::kConfirmWidth);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(dialog_style::kMarginSide, dialog_style::kMarginTop,
                             dialog_style::kMarginSide, dialog_style::kMarginBottom);
  column->setSpacing(dialog_style::kConfirmGap);
  column->addWidget(dialog_title(ui_qtext(TextId::EmptyTrashQuestion), dialog));
  column->addWidget(dialog_text(ui_qtext(TextId::EmptyTrashWarning), dialog_style::kBodyTextSize,
                                static_cast<int>(PaletteRole::SecondaryText), dialog));
  column->addSpacing(dialog_style::kConfirmFooterTop);
  auto* cancel = dialog_button("cancel", ui_qtext(TextId::Cancel), dialog);
  auto* ok = dialog_button("ok", ui_qtext(TextId::EmptyTrash), dialog);
  column->addLayout(dialog_footer({cancel, ok}));

  // Turns null by itself when the asker is destroyed, so a callback that captures the asker is not
  // run on a dead object. With a null asker from the start, OK merely closes the dialog.
  QPointer<QObject> handle(asker);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(ok, &QPushButton::clicked, dialog,
                   [dialog, handle, confirmed = std::move(confirmed)] {
                     if (handle) confirmed();
                     dialog->accept();
                   });
  dialog->open();
  return dialog;
}

}  // namespace tessarine::app
