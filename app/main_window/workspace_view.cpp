#include "main_window/workspace_view.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "board/board_body.hpp"
#include "board/board_controller.hpp"
#include "board/header/board_header.hpp"
#include "board/header/board_page.hpp"
#include "board/history_board_edits.hpp"
#include "commands/default_bindings.hpp"
#include "commands/key_context.hpp"
#include "home/boards_home.hpp"
#include "items/item_commands.hpp"
#include "main_window/pages_host.hpp"
#include "main_window/window_host.hpp"
#include "tessarine/base/log.hpp"
#include "text/duration_text.hpp"
#include "theme/theme_palette.hpp"
#include "title_bar/title_bar.hpp"
#include "title_bar/toolbar_button.hpp"
#include "title_bar/view_switcher.hpp"
#include "trash/trash_page.hpp"
#include "ui/focus_home.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

// Posted by the first paint; it arrives once that frame has been painted whole and flushed.
const QEvent::Type kFirstFrameShown = static_cast<QEvent::Type>(QEvent::registerEventType());

// The content area: the page of the shown view, in the window's background colour.
class Content : public QWidget {
 public:
  explicit Content(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("content"));
    declare_key_context(this, kContextGrid);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), tessarine::app::palette().q(PaletteRole::WindowBackground));
  }
};

}  // namespace

WorkspaceView::WorkspaceView(Workspace* workspace, std::chrono::steady_clock::time_point launch,
                             QWidget* parent)
    : QWidget(parent), workspace_(workspace), launch_(launch) {
  setObjectName(QStringLiteral("workspace"));
  declare_key_context(this, kContextWorkspace);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  host_ = std::make_unique<WindowHost>(*workspace);

  QPointer<Workspace> ws = workspace;
  title_bar_ = new TitleBar(
      workspace->search_input(),
      [ws](std::vector<Id> items) {
        if (ws) move_to_trash(*ws, items);
      },
      this);
  column->addWidget(title_bar_);

  body_ = new QWidget(this);
  body_->setObjectName(QStringLiteral("body"));
  column->addWidget(body_, 1);
  auto* body_layout = new QVBoxLayout(body_);
  body_layout->setContentsMargins(0, 0, 0, 0);
  content_ = new Content(body_);
  body_layout->addWidget(content_);
  body_->installEventFilter(this);  // the detail layer follows the body's size

  pages_ = new QStackedLayout(content_);
  pages_->setContentsMargins(0, 0, 0, 0);
  pages_host_ = std::make_unique<PagesHost>(*workspace);
  auto* home = new BoardsHome(*pages_host_, *pages_host_, content_);
  pages_host_->attach(*home);
  auto* trash = new TrashPage(*pages_host_, *pages_host_, content_);
  pages_host_->attach(*trash);
  boards_page_ = home;
  trash_page_ = trash;
  edits_ = std::make_unique<HistoryBoardEdits>(workspace->history(), workspace->library());
  board_controller_ = new BoardController(*host_, *host_, *edits_, this);
  host_->attach(*board_controller_);
  board_page_ = new BoardPage(*board_controller_, *host_, content_);
  board_body_ = board_page_->body();
  pages_->addWidget(boards_page_);
  pages_->addWidget(board_page_);
  pages_->addWidget(trash_page_);

  workspace->set_focus_home(new FocusHome(content_));
  content_->setFocus();
  QPointer<Workspace> guard = workspace;
  auto show = [guard](board::MainView view) {
    return [guard, view] {
      if (guard) guard->set_view(view);
    };
  };
  connect(title_bar_->trash(), &QAbstractButton::clicked, this, show(board::MainView::trash()));
  connect(title_bar_->switcher()->items(), &QAbstractButton::clicked, this,
          show(board::MainView::all_items()));
  connect(title_bar_->switcher()->boards(), &QAbstractButton::clicked, this,
          show(board::MainView::boards()));
  connect(workspace, &Entity::refreshed, this, &WorkspaceView::render);
  render();
  QTimer::singleShot(kFirstFrameWait, this, &WorkspaceView::first_frame_done);
}

WorkspaceView::~WorkspaceView() = default;

BoardHeader* WorkspaceView::board_header() const { return board_page_->header(); }

QWidget* WorkspaceView::page(board::MainView::Kind kind) const {
  switch (kind) {
    case board::MainView::Kind::Boards:
      return boards_page_;
    case board::MainView::Kind::Trash:
      return trash_page_;
    default:
      return board_page_;
  }
}

void WorkspaceView::show_page() {
  if (!workspace_) return;
  QWidget* shown = page(workspace_->view_state().view().kind);
  if (pages_->currentWidget() != shown) pages_->setCurrentWidget(shown);
}

void WorkspaceView::render() {
  Workspace* ws = workspace_;
  if (!ws) return;
  // Every picture drawn in this frame counts as used in it.
  ws->enrichment().image_lru().bump_epoch();
  if (ws->selection_only() && !ws->detail() && ws->view_state().view().shows_items() &&
      content_->isVisible()) {
    // A click that changed the selection: only the cards whose marks changed are painted.
    board_body_->sync_selection();
    return;
  }
  show_page();
  // The board body lays its list out for the content's size, and a canvas board shown for the
  // first time stores the view that fits it: only the size the window's layout gives counts,
  // never the placeholder size of a widget not laid out yet.
  if (ws->view_state().view().shows_items() && content_->isVisible()) {
    if (QLayout* top = window()->layout()) top->activate();
    layout()->activate();
    board_body_->sync(float(content_->width()), float(content_->height()));
    // The header counts the list the body has just laid out.
    board_page_->header()->sync();
  }
  title_bar_->sync(*ws);
  place_detail();
  update();
}

void WorkspaceView::place_detail() {
  DetailView* detail = workspace_ ? workspace_->detail() : nullptr;
  if (!detail) return;
  if (detail->parentWidget() != body_) detail->setParent(body_);
  detail->setGeometry(body_->rect());
  detail->raise();
  detail->show();
  detail->render();
}

bool WorkspaceView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == body_ && event->type() == QEvent::Resize) place_detail();
  return QWidget::eventFilter(watched, event);
}

void WorkspaceView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), tessarine::app::palette().q(PaletteRole::WindowBackground));
  if (!painted_) {
    painted_ = true;
    // The pages are painted after this view and the frame is flushed after them: the frame is
    // complete only when the event loop comes back.
    QCoreApplication::postEvent(this, new QEvent(kFirstFrameShown), Qt::HighEventPriority);
  }
}

void WorkspaceView::customEvent(QEvent* event) {
  if (event->type() != kFirstFrameShown) return QWidget::customEvent(event);
  log::debug("Tessarine", "first frame in {}",
             duration_text(std::chrono::steady_clock::now() - launch_));
  first_frame_done();
}

void WorkspaceView::after_first_frame(std::function<void()> work) {
  if (first_frame_done_) {
    work();
  } else {
    after_first_frame_.push_back(std::move(work));
  }
}

void WorkspaceView::first_frame_done() {
  if (first_frame_done_) return;
  first_frame_done_ = true;
  for (auto& work : std::exchange(after_first_frame_, {})) work();
}

}  // namespace tessarine::app
