#pragma once
// Screen readers and other AT-SPI clients see the painted views through this: a view that paints
// its cards or rows itself (no widget per card) answers as a list with one child per element it
// painted in its last frame, named by the title the element shows, with its place on screen, its
// selected state and actions. Actions go through the view's own pointer handling (a click, a
// double click or a context menu at the element's centre), so they do exactly what a person's
// pointer does. Each painted view supplies its elements through a PaintedAdapter.

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

namespace tessarine::app {

struct PaintedElement {
  std::string id;  // the element id ("card-{id}"), stable while the element exists
  QString name;    // what it shows as its title
  QRectF rect;     // in the adapter's surface coordinates
  bool selected = false;
  bool selectable = true;
};

// How one painted view tells its elements and carries out an action on one.
class PaintedAdapter {
 public:
  virtual ~PaintedAdapter() = default;
  // The widget whose coordinates the rectangles are in and that takes the pointer events.
  virtual QWidget* surface() const = 0;
  virtual std::vector<PaintedElement> elements() const = 0;
  // The actions of an element; the first is what a press does.
  virtual QStringList action_names(const PaintedElement& element) const;
  virtual void do_action(const PaintedElement& element, const QString& name);
};

// Standard pointer gestures at the centre of `rect` on `surface`.
void click_at(QWidget* surface, const QRectF& rect);
void double_click_at(QWidget* surface, const QRectF& rect);
void context_menu_at(QWidget* surface, const QRectF& rect);

// The view as a list; children are made per element id as clients ask for them.
class PaintedViewAccessible : public QAccessibleWidget {
 public:
  PaintedViewAccessible(QWidget* view, std::unique_ptr<PaintedAdapter> adapter);
  ~PaintedViewAccessible() override;

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

  PaintedAdapter& adapter() const { return *adapter_; }
  // The element's current state, or none when it is no longer painted.
  std::optional<PaintedElement> element(const std::string& id) const;

 private:
  QAccessibleInterface* child_for(const std::string& id) const;

  std::unique_ptr<PaintedAdapter> adapter_;
  mutable QHash<QString, QAccessible::Id> children_;
};

// The accessible interface of a `View`, over an `Adapter` made from it; none for any other
// object. For the accessibility factory, which asks each kind of painted view in turn.
template <class View, class Adapter>
QAccessibleInterface* painted_view_accessible(QObject* object) {
  auto* view = qobject_cast<View*>(object);
  if (!view) return nullptr;
  return new PaintedViewAccessible(view, std::make_unique<Adapter>(*view));
}

}  // namespace tessarine::app
