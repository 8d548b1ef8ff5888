// Installs what the work started while drawing uses on a new workspace: link fetches and page
// screenshots, and the watch for jobs cards queued while painting.

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "workspace/enrich_step.hpp"
#include "workspace/link_previews.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

// Cards queue their jobs while they are painted, after the refresh that starts runs. A paint
// that left jobs behind asks for one more refresh, so they never wait for an unrelated change.
class PaintedJobsWatch final : public QObject {
 public:
  explicit PaintedJobsWatch(Workspace* ws) : QObject(ws), ws_(ws) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest) {
      // Posted now, it runs once the paint of this update is over.
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (ws_ && !ws_->enrichment().enrich().queue.empty()) ws_->notify();
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<Workspace> ws_;
};

}  // namespace

void install_work_while_drawing(Workspace& ws) {
  Workspace* w = &ws;
  QObject::connect(w, &Workspace::metadata_wanted, w,
                   [w](const std::vector<Id>& ids) { fetch_metadata(*w, ids); });
  QObject::connect(w, &Workspace::page_snapshot_wanted, w,
                   [w](const Id& id) { queue_page_snapshot(*w, id); });
  if (QWidget* window = ws.window()) window->installEventFilter(new PaintedJobsWatch(&ws));
}

}  // namespace tessarine::app
