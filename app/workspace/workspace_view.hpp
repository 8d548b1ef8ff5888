#pragma once
// The main window's root view: the content area the window's views are drawn into, declaring
// the window's key context and holding the keyboard focus of the board content.

#include <QPointer>
#include <QWidget>
#include <chrono>

namespace tessarine {

class Workspace;

class WorkspaceView : public QWidget {
  Q_OBJECT
 public:
  WorkspaceView(Workspace* workspace, std::chrono::steady_clock::time_point launch,
                QWidget* parent = nullptr);

  Workspace* workspace() const { return workspace_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<Workspace> workspace_;
  std::chrono::steady_clock::time_point launch_;
  bool painted_ = false;
};

}  // namespace tessarine
