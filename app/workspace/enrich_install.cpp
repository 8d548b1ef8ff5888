// Installs what the work started while drawing uses on a new workspace: link fetches and page
// screenshots, and the watch for jobs cards queued while painting.

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "workspace/enrich_step.hpp"
#include "workspace/link_previews.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

// Cards queue their jobs while they are painted, after the refresh that starts runs. A paint
// that left jobs behind asks for one more refresh, so they never wait for an unrelated change.
// Paints come two ways: an update of the widgets (an UpdateRequest to the window widget) and an
// expose of the native window, which paints at once without any event reaching the widget (the
// first paint after showing the window is often of this kind).
class PaintedJobsWatch final : public QObject {
 public:
  PaintedJobsWatch(Workspace* ws, QWidget* window) : QObject(ws), ws_(ws) {
    window->installEventFilter(this);
    watch_native_window(window);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::UpdateRequest:
      case QEvent::Expose:
        check_after_paint();
        break;
      case QEvent::Show:
      case QEvent::WinIdChange:
        if (auto* widget = qobject_cast<QWidget*>(watched)) watch_native_window(widget);
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // The native window exists only once the window was shown; it may also be made anew.
  void watch_native_window(QWidget* window) {
    if (QWindow* native = window->windowHandle(); native && native != native_) {
      native_ = native;
      native->installEventFilter(this);
    }
  }

  void check_after_paint() {
    // Posted now, it runs once the paint in hand is over.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (ws_ && !ws_->enrichment().enrich().queue.empty()) ws_->notify();
        },
        Qt::QueuedConnection);
  }

  QPointer<Workspace> ws_;
  QPointer<QWindow> native_;
};

}  // namespace

void install_work_while_drawing(Workspace& ws) {
  Workspace* w = &ws;
  QObject::connect(w, &Workspace::metadata_wanted, w,
                   [w](const std::vector<Id>& ids) { fetch_metadata(*w, ids); });
  QObject::connect(w, &Workspace::page_snapshot_wanted, w,
                   [w](const Id& id) { queue_page_snapshot(*w, id); });
  if (QWidget* window = ws.window()) new PaintedJobsWatch(&ws, window);
}

}  // namespace tessarine::app
