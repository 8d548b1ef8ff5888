/*
 * Fills the widget with the palette's window colour and, on the first paint only, logs the time
 * passed since the launch moment given to the constructor.
 */
#include "shell/main_content.hpp"

#include <QPainter>

#include "commands/default_bindings.hpp"
#include "commands/key_context.hpp"
#include "shell/duration_text.hpp"
#include "tessarine/base/log.hpp"
#include "theme/palette.hpp"

namespace tessarine {

MainContent::MainContent(std::chrono::steady_clock::time_point launch, QWidget* parent)
    : QWidget(parent), launch_(launch) {
  setObjectName(QStringLiteral("workspace"));
  declare_key_context(this, kContextWorkspace);
  // Strong focus lets both the Tab key and a click give this widget the keyboard.
  setFocusPolicy(Qt::StrongFocus);
}

void MainContent::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), tessarine::palette().q(PaletteRole::WindowBackground));
  if (!painted_) {
    painted_ = true;
    log::debug("Tessarine", "first frame in {}",
               duration_text(std::chrono::steady_clock::now() - launch_));
  }
}

}  // namespace tessarine
