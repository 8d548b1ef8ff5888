/*
 * Decides whether the application may end, and puts a question to the user when the open item's
 * text cannot be written. quit_may_proceed looks for a question still on screen, then saves, and
 * builds a dialog only after a failed save. A true result leaves the quitting to the caller; a
 * false one leaves it to the callback held by the dialog. The dialog is found again by its object
 * name among the window's direct children, so no pointer to it is kept between calls.
 */
#include "main_window/quit_guard.hpp"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "dialogs/dialog_parts.hpp"
#include "dialogs/dialog_style.hpp"
#include "i18n/i18n.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/library/model/titles.hpp"
#include "theme/theme_palette.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

constexpr const char* kDialogName = "unsaved-text-dialog";

QString open_item_title(const Workspace& ws) {
  // With no open item, or an id the library does not hold, the title is an empty string and the
  // dialog is still built.
  const Item* item = ws.detail() ? ws.library().item(ws.detail()->item_id) : nullptr;
  return qstr(item ? display_title(*item) : std::string());
}

// Needs a workspace with a window, which quit_may_proceed checks first. `quit` is copied into both
// the Quit Anyway and the Try Again handler, since either may end up calling it.
void ask(Workspace& ws, const Error& error, std::function<void()> quit) {
  QWidget* window = ws.window();
  auto* dialog = new QDialog(window);
  dialog->setObjectName(QLatin1String(kDialogName));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const QString title = qstr(fill_placeholders(ui_text(TextId::UnsavedTextTitle),
                                               {{"title", open_item_title(ws).toStdString()}}));
  dialog->setWindowTitle(title);
  dialog->setFixedWidth(dialog_style::kConfirmWidth);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(dialog_style::kMarginSide, dialog_style::kMarginTop,
                             dialog_style::kMarginSide, dialog_style::kMarginBottom);
  column->setSpacing(dialog_style::kConfirmGap);
  column->addWidget(dialog_title(title, dialog));
  column->addWidget(dialog_text(
      qstr(fill_placeholders(ui_text(TextId::UnsavedTextMessage), {{"error", error.message()}})),
      dialog_style::kBodyTextSize, static_cast<int>(PaletteRole::SecondaryText), dialog));
  column->addSpacing(dialog_style::kConfirmFooterTop);
  auto* cancel = dialog_button("cancel", ui_qtext(TextId::Cancel), dialog);
  auto* quit_anyway = dialog_button("quit-anyway", ui_qtext(TextId::QuitAnyway), dialog);
  auto* again = dialog_button("try-again", ui_qtext(TextId::TryAgain), dialog);
  column->addLayout(dialog_footer({cancel, quit_anyway, again}));
  // Enter picks Try Again, the one answer that neither loses the text nor gives up quitting.
  again->setDefault(true);

  // The retry runs from a timer after the click has returned, so the workspace is held weakly and
  // tested again there.
  QPointer<Workspace> guard(&ws);
  // Read before the dialog opens and takes the focus; held weakly because the field may be
  // destroyed while the question is open.
  QPointer<QWidget> typing = QApplication::focusWidget();
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(quit_anyway, &QPushButton::clicked, dialog, [dialog, quit] {
    log::warn("Tessarine", "quitting without the unsaved text");
    dialog->accept();
    quit();
  });
  QObject::connect(again, &QPushButton::clicked, dialog, [dialog, guard, quit] {
    dialog->accept();
    // Once the dialog is gone, so that a failure opens it anew.
    QTimer::singleShot(0, guard, [guard, quit] {
      // A successful save returns true without running the callback, so it is run here. After
      // another failure the result is false and the new dialog holds its own copy of `quit`.
      if (guard && quit_may_proceed(*guard, quit)) quit();
    });
  });
  // The keyboard goes back to where the typing was.
  QObject::connect(dialog, &QDialog::finished, &ws, [typing] {
    if (typing) typing->setFocus(Qt::OtherFocusReason);
  });
  log::info("Tessarine", "asking before quitting: {}", error.message());
  dialog->open();
}

}  // namespace

QDialog* quit_question(const Workspace& ws) {
  if (!ws.window()) return nullptr;
  // One that was answered waits to be deleted: it asks nothing any more.
  for (QDialog* dialog : ws.window()->findChildren<QDialog*>(QLatin1String(kDialogName),
                                                             Qt::FindDirectChildrenOnly)) {
    if (dialog->isVisible()) return dialog;
  }
  return nullptr;
}

bool quit_may_proceed(Workspace& ws, std::function<void()> quit) {
  // A second request while the question is open only brings the dialog forward: nothing is saved
  // again, the new `quit` is dropped, and the callback given first stays in force.
  if (QDialog* asking = quit_question(ws)) {
    asking->raise();
    asking->activateWindow();
    return false;
  }
  Status saved = ws.save_open_item();
  if (saved) return true;
  if (!ws.window()) return true;  // nobody to ask
  ask(ws, saved.error(), std::move(quit));
  return false;
}

}  // namespace tessarine::app
