#pragma once
// The main window's root view ("workspace"): the title bar over the body, whose content
// ("content", which holds the keyboard focus of the board views) shows the page of the shown
// view, with the open item's detail view laid over it. After every refresh of the workspace it
// brings one frame up to date in a fixed order: image cache epoch, page, title bar, detail
// layer. (The work that starts while drawing runs in the workspace's own refresh.)

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "tessarine/board/main_view.hpp"

class QStackedLayout;

namespace tessarine::app {

class BoardBody;
class BoardController;
class BoardHeader;
class BoardPage;
class HistoryBoardEdits;
class PagesHost;
class TitleBar;
class WindowHost;
class Workspace;

class WorkspaceView : public QWidget {
  Q_OBJECT
 public:
  WorkspaceView(Workspace* workspace, std::chrono::steady_clock::time_point launch,
                QWidget* parent = nullptr);
  ~WorkspaceView() override;

  Workspace* workspace() const { return workspace_; }
  WindowHost& host() const { return *host_; }
  TitleBar* title_bar() const { return title_bar_; }
  QWidget* content() const { return content_; }
  BoardBody* board_body() const { return board_body_; }
  BoardController* board_controller() const { return board_controller_; }
  BoardHeader* board_header() const;

  // The page the content shows for a view: the boards home, the board page (header and body)
  // or the trash.
  QWidget* page(board::MainView::Kind kind) const;

  // One frame, as after a refresh of the workspace.
  void render();

  // Runs `work` once the first frame has been painted and handed to the screen, or after
  // kFirstFrameWait when none comes (a window that is never exposed); at once after that.
  void after_first_frame(std::function<void()> work);
  static constexpr int kFirstFrameWait = 2000;  // ms

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void customEvent(QEvent* event) override;

 private:
  void show_page();
  void place_detail();
  void first_frame_done();

  QPointer<Workspace> workspace_;
  std::unique_ptr<WindowHost> host_;
  std::unique_ptr<PagesHost> pages_host_;
  std::unique_ptr<HistoryBoardEdits> edits_;
  BoardController* board_controller_ = nullptr;
  std::chrono::steady_clock::time_point launch_;
  TitleBar* title_bar_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* content_ = nullptr;
  QStackedLayout* pages_ = nullptr;
  BoardPage* board_page_ = nullptr;
  BoardBody* board_body_ = nullptr;
  QWidget* boards_page_ = nullptr;
  QWidget* trash_page_ = nullptr;
  bool painted_ = false;
  bool first_frame_done_ = false;
  std::vector<std::function<void()>> after_first_frame_;
};

}  // namespace tessarine::app
