#pragma once
// The one-input dialog every single-line question uses: a title, a text input 420 wide, and
// "cancel" and "ok" buttons. Enter in the input confirms as "ok" does; both close the dialog
// first and then hand the whole text to the confirm action.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>

class QLineEdit;

namespace tessarine::app {

struct InputDialogSpec {
  QString title;
  QString placeholder;
  QString initial;
  QString confirm_label;
  std::function<void(const std::string& text)> confirm;
};

class InputDialog : public QDialog {
  Q_OBJECT
 public:
  InputDialog(InputDialogSpec spec, QWidget* window);

  QLineEdit* input() const { return input_; }
  void confirm();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  InputDialogSpec spec_;
  QLineEdit* input_;
  bool focus_on_show_ = true;
};

// Opens the dialog on `window` (window-modal, never a nested event loop).
InputDialog* open_input_dialog(QWidget* window, InputDialogSpec spec);

}  // namespace tessarine::app
