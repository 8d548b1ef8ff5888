#pragma once
// The keyboard focus of the main window always has a home: the window's content (the board
// views' key context). This is the one place that decides where the focus goes when its holder
// disappears: after a card removal, a view switch or Escape it is sent home at once, and when a
// dialog, a menu or the settings close, or the window gets the keyboard back from the desktop
// with nothing of its own holding the focus, the content takes it, so that the workspace's keys
// (Ctrl+Z, Ctrl+A, Delete, the arrows, Ctrl+2) work without a click.
//
// A text field, a dialog or a menu that holds the focus keeps it: only a focus that went
// nowhere (or to the window itself) is brought home.

#include <QObject>
#include <QPointer>

class QWidget;

namespace tessarine::app {

class FocusHome : public QObject {
  Q_OBJECT
 public:
  // The focus home of the window that `home` is in; it goes with `home`.
  explicit FocusHome(QWidget* home);

  QWidget* home() const { return home_; }

  // Gives the focus to the home now.
  void go_home();

  // The focus went nowhere of use: nothing holds it, or the window or a container in it does.
  bool homeless() const;

 private:
  // Looks again once the events of the focus change in progress have been handled (a closing
  // dialog hands the focus back over several events).
  void settle_later();
  void settle();

  QWidget* window() const;

  QPointer<QWidget> home_;
  bool settling_ = false;
};

}  // namespace tessarine::app
