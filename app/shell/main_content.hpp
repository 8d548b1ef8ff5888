#pragma once
// The main window's content until the workspace fills it: an empty area in the window colour,
// declaring the window's key context.

#include <QWidget>
#include <chrono>

namespace tessarine {

class MainContent : public QWidget {
  Q_OBJECT
 public:
  explicit MainContent(std::chrono::steady_clock::time_point launch, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::chrono::steady_clock::time_point launch_;
  bool painted_ = false;
};

}  // namespace tessarine
