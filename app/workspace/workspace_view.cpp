/*
 * Fills the window's background, schedules a repaint whenever the workspace signals a refresh, and
 * logs once how long after launch the first paint came.
 */
#include "workspace/workspace_view.hpp"

#include <QPainter>

#include "commands/default_bindings.hpp"
#include "commands/key_context.hpp"
#include "shell/duration_text.hpp"
#include "tessarine/base/log.hpp"
#include "theme/palette.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

WorkspaceView::WorkspaceView(Workspace* workspace, std::chrono::steady_clock::time_point launch,
                             QWidget* parent)
    : QWidget(parent), workspace_(workspace), launch_(launch) {
  setObjectName(QStringLiteral("workspace"));
  declare_key_context(this, kContextWorkspace);
  setFocusPolicy(Qt::StrongFocus);
  // A null workspace is accepted and just leaves the view without these repaints. update() only
  // queues a paint, so refreshes arriving close together can share one.
  if (workspace) connect(workspace, &Entity::refreshed, this, qOverload<>(&QWidget::update));
}

void WorkspaceView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), tessarine::palette().q(PaletteRole::WindowBackground));
  if (!painted_) {
    painted_ = true;
    log::debug("Tessarine", "first frame in {}",
               duration_text(std::chrono::steady_clock::now() - launch_));
  }
}

}  // namespace tessarine
