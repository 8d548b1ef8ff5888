#pragma once
// The one-input dialog every single-line question uses: a title, a text input 420 wide, and
// "cancel" and "ok" buttons. Enter in the input confirms as "ok" does; both close the dialog
// first and then hand the whole text to the confirm action (dropped when the workspace is gone).

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>

class QLineEdit;

namespace tessarine {

class Workspace;

struct InputDialogSpec {
  QString title;
  QString placeholder;
  QString initial;
  QString confirm_label;
  std::function<void(Workspace&, const std::string& text)> confirm;
};

class InputDialog : public QDialog {
  Q_OBJECT
 public:
  InputDialog(Workspace& workspace, InputDialogSpec spec, QWidget* window);

  QLineEdit* input() const { return input_; }
  void confirm();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPointer<Workspace> workspace_;
  InputDialogSpec spec_;
  QLineEdit* input_;
  bool focus_on_show_ = true;
};

// Opens the dialog on the workspace's window (window-modal, never a nested event loop).
InputDialog* open_input_dialog(Workspace& workspace, InputDialogSpec spec);

}  // namespace tessarine
