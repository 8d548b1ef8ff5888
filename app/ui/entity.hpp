#pragma once
// State objects that views follow: every change ends with notify(), which marks the state dirty
// and schedules one refresh for the current turn of the event loop, however many changes there
// were.

#include <QObject>

namespace tessarine::app {

class Entity : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  void notify();
  // A change that only the selection's marks follow: when nothing else changed before the
  // refresh, views may repaint just what shows those marks (see selection_only).
  void notify_selection();
  bool dirty() const { return dirty_; }
  // While refreshing: whether only notify_selection asked for this refresh.
  bool selection_only() const { return selection_only_; }

 signals:
  // After refresh(): views sync themselves from the state.
  void refreshed();

 protected:
  // The side effects of a refresh, in their fixed order; runs once per dirty turn.
  virtual void refresh() {}

 private:
  void run_refresh();
  void schedule();
  bool dirty_ = false;
  bool other_change_ = false;    // a notify() since the last refresh began
  bool selection_only_ = false;  // of the refresh under way
};

}  // namespace tessarine::app
