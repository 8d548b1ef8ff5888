#include "main_window/window_commands.hpp"

#include <QLineEdit>
#include <QPointer>

#include "board/board_controller.hpp"
#include "commands/dispatcher.hpp"
#include "main_window/window_actions.hpp"
#include "main_window/workspace_view.hpp"
#include "platform/window_ops.hpp"
#include "title_bar/title_bar.hpp"
#include "title_bar/toolbar_button.hpp"
#include "title_bar/view_switcher.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

// A handler that runs `body` on the workspace while it exists.
std::function<void()> on_workspace(QPointer<Workspace> ws, std::function<void(Workspace&)> body) {
  return [ws, body = std::move(body)] {
    if (ws) body(*ws);
  };
}

std::function<void()> show(QPointer<Workspace> ws, board::MainView view) {
  return on_workspace(ws, [view](Workspace& w) { w.set_view(view); });
}

void click(QAbstractButton* button, std::function<void()> listener) {
  QObject::connect(button, &QAbstractButton::clicked, button, std::move(listener));
}

}  // namespace

void install_window_commands(Dispatcher& d, WorkspaceView& view,
                             std::shared_ptr<platform::WindowOps> ops) {
  QPointer<Workspace> ws = view.workspace();
  QPointer<WorkspaceView> self = &view;
  QWidget* root = &view;
  QWidget* content = view.content();
  using C = Command;

  // Window-level: the window itself.
  d.on(root, C::CloseWindow, [self] {
    if (self) self->window()->close();
  });
  d.on(root, C::Minimize, [ops] { ops->minimize(); });
  d.on(root, C::Zoom, [ops] { ops->zoom(); });

  // On the root: they work wherever the focus is inside the window.
  d.on(root, C::ToggleCanvas, [self] {
    if (self) toggle_canvas(*self);
  });
  d.on(root, C::FocusSearch, on_workspace(ws, [](Workspace& w) {
         if (w.search_input()) w.search_input()->setFocus(Qt::ShortcutFocusReason);
       }));
  d.on(root, C::ShowAllItems, show(ws, board::MainView::all_items()));
  d.on(root, C::ShowBoards, show(ws, board::MainView::boards()));
  d.on(root, C::ShowTrash, show(ws, board::MainView::trash()));
  // The keys zoom as the board header's buttons do.
  d.on(root, C::ZoomIn, [self] {
    if (self) self->board_controller()->zoom_by(BoardController::kZoomStep);
  });
  d.on(root, C::ZoomOut, [self] {
    if (self) self->board_controller()->zoom_by(-BoardController::kZoomStep);
  });

  // On the content: only while the board content (not a text field) has the focus.
  d.on(content, C::SelectAll, [self] {
    if (self) select_all(*self);
  });
  d.on(content, C::OpenSelection, on_workspace(ws, open_selection));
  d.on(content, C::Escape, on_workspace(ws, escape));
  d.on(content, C::UndoChange, on_workspace(ws, [](Workspace& w) { w.undo_change(); }));
  d.on(content, C::RedoChange, on_workspace(ws, [](Workspace& w) { w.redo_change(); }));
  // The Edit menu's Undo and Redo reach these while the content has the focus.
  d.on(content, C::InputUndo, on_workspace(ws, [](Workspace& w) { w.undo_change(); }));
  d.on(content, C::InputRedo, on_workspace(ws, [](Workspace& w) { w.redo_change(); }));

  // The title bar's buttons and the empty states' buttons do what their commands do.
  Dispatcher* dispatcher = &d;
  auto command = [dispatcher](Command c) { return [dispatcher, c] { dispatcher->dispatch(c); }; };
  TitleBar* bar = view.title_bar();
  click(bar->new_board(), command(C::NewBoard));
  click(bar->add_note(), command(C::NewNote));
  click(bar->add_link(), command(C::AddLink));
  click(bar->add_images(), command(C::AddImages));
  // Every other part of the window asks for commands through the workspace; they run here.
  if (ws) {
    QObject::connect(ws, &Workspace::command_requested, ws,
                     [dispatcher](Command c) { dispatcher->dispatch(c); });
  }
}

}  // namespace tessarine::app
