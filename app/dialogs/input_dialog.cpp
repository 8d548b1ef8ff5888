/*
 * Asks for one line of text. The constructor builds the input and the buttons from the spec, and
 * both ok and Enter end in confirm(), which passes the text to the spec's action; cancel only
 * closes the dialog. Opening returns at once, so the answer reaches the caller through that action
 * and not as a return value.
 */
#include "dialogs/input_dialog.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "blocks/page_heading.hpp"
#include "dialogs/dialog_parts.hpp"
#include "dialogs/dialog_style.hpp"
#include "i18n/i18n.hpp"

namespace tessarine::app {

InputDialog::InputDialog(InputDialogSpec spec, QWidget* window)
    : QDialog(window), spec_(std::move(spec)) {
  setObjectName(QStringLiteral("input-dialog"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(spec_.title);
  setFixedWidth(dialog_style::kInputWidth);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(dialog_style::kMarginSide, dialog_style::kMarginTop,
                             dialog_style::kMarginSide, dialog_style::kMarginBottom);
  column->setSpacing(dialog_style::kInputGap);
  column->addWidget(dialog_title(spec_.title, this));

  input_ = new QLineEdit(this);
  input_->setObjectName(QStringLiteral("input"));
  input_->setPlaceholderText(spec_.placeholder);
  input_->setText(spec_.initial);
  install_input_context_menu(input_);
  column->addWidget(input_);

  auto* cancel = dialog_button("cancel", ui_qtext(TextId::Cancel), this);
  auto* ok = dialog_button("ok", spec_.confirm_label, this);
  // Enter already reaches confirm() through returnPressed; if ok were the default button too, one
  // key press could confirm twice.
  ok->setDefault(false);
  ok->setAutoDefault(false);
  column->addLayout(dialog_footer({cancel, ok}));

  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok, &QPushButton::clicked, this, &InputDialog::confirm);
  connect(input_, &QLineEdit::returnPressed, this, &InputDialog::confirm);
}

void InputDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can be shown more than once, and only the first time may take the focus and
  // selection, or the user's own selection would be lost.
  if (!focus_on_show_) return;
  focus_on_show_ = false;
  // Typing replaces an initial text.
  input_->setFocus();
  input_->selectAll();
}

void InputDialog::confirm() {
  const std::string text = input_->text().toStdString();
  // accept() sets off the deletion of this dialog, so the text and the action are copied out first
  // and no member is touched afterwards. Empty text is passed on like any other.
  auto action = spec_.confirm;
  // Closed before the action runs: a failure is reported by a notice, not in the dialog.
  accept();
  if (action) action(text);
}

InputDialog* open_input_dialog(QWidget* window, InputDialogSpec spec) {
  auto* dialog = new InputDialog(std::move(spec), window);
  dialog->open();
  return dialog;
}

}  // namespace tessarine::app
