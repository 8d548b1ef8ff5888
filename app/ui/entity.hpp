#pragma once
// State objects that views follow: every change ends with notify(), which marks the state dirty
// and schedules one refresh for the current turn of the event loop, however many changes there
// were.

#include <QObject>

namespace tessarine {

class Entity : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  void notify();
  bool dirty() const { return dirty_; }

 signals:
  // After refresh(): views sync themselves from the state.
  void refreshed();

 protected:
  // The side effects of a refresh, in their fixed order; runs once per dirty turn.
  virtual void refresh() {}

 private:
  void run_refresh();
  bool dirty_ = false;
};

}  // namespace tessarine
