/*
 * Answers accessibility clients for a view that has no widgets for its elements. The list
 * interface asks its adapter for the elements anew on each call and makes a child interface the
 * first time an id is asked for. A child keeps the view and the id, and goes back through the list
 * interface to the adapter whenever its name, place, state or actions are wanted. Default actions
 * end as mouse or context menu events sent straight to the adapter's surface, handled before the
 * call returns.
 */
#include "ui/painted_accessible.hpp"

#include <QAccessibleActionInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>

namespace tessarine::app {

namespace {

// `held` is the button state Qt reports with the event, which already includes its effect: left
// for a press, none for a release.
void send_mouse(QWidget* surface, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
  const Qt::MouseButton button = Qt::LeftButton;
  QMouseEvent event(type, at, surface->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(surface, &event);
}

// One painted element. It holds the element's id only and asks the view for the rest on every
// call, so it never answers with a stale title or place.
class PaintedElementAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PaintedElementAccessible(QWidget* view, std::string id) : view_(view), id_(std::move(id)) {}

  // An element scrolled away or removed makes its interface invalid, not deleted; it is valid
  // again if the same id is painted later.
  bool isValid() const override { return current().has_value(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
  QAccessibleInterface* parent() const override {
    return view_ ? QAccessible::queryAccessibleInterface(view_) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QString text(QAccessible::Text t) const override {
    auto e = current();
    return e && t == QAccessible::Name ? e->name : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  // The element's rectangle is in surface coordinates and clients expect screen coordinates, so
  // the corner is mapped and the size kept. An element no longer painted gives an empty rectangle.
  QRect rect() const override {
    auto e = current();
    QAccessibleInterface* p = parent();
    if (!e || !p) return {};
    auto* view = static_cast<PaintedViewAccessible*>(p);
    QWidget* surface = view->adapter().surface();
    return QRect(surface->mapToGlobal(e->rect.topLeft().toPoint()), e->rect.size().toSize());
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    auto e = current();
    if (!e) {
      s.invalid = true;
      return s;
    }
    s.selectable = e->selectable;
    s.selected = e->selected;
    s.focusable = true;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override {
    auto e = current();
    return e ? owner()->adapter().action_names(*e) : QStringList();
  }
  void doAction(const QString& name) override {
    if (auto e = current()) owner()->adapter().do_action(*e, name);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // The cast holds because these children are made only by PaintedViewAccessible, for its own
  // widget; that widget's accessible interface must therefore be of this type.
  PaintedViewAccessible* owner() const { return static_cast<PaintedViewAccessible*>(parent()); }
  std::optional<PaintedElement> current() const {
    // The view pointer clears itself when the widget is destroyed, so a child that outlives it
    // finds no element instead of reaching into a dead view.
    PaintedViewAccessible* o = view_ ? owner() : nullptr;
    return o ? o->element(id_) : std::nullopt;
  }

  QPointer<QWidget> view_;
  std::string id_;
};

}  // namespace

QStringList PaintedAdapter::action_names(const PaintedElement&) const {
  return {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction()};
}

// The rectangle comes from the elements just looked up, so the event lands where the element is
// now. Names other than these two do nothing.
void PaintedAdapter::do_action(const PaintedElement& element, const QString& name) {
  if (name == QAccessibleActionInterface::pressAction()) {
    click_at(surface(), element.rect);
  } else if (name == QAccessibleActionInterface::showMenuAction()) {
    context_menu_at(surface(), element.rect);
  }
}

void click_at(QWidget* surface, const QRectF& rect) {
  if (!surface) return;
  send_mouse(surface, QEvent::MouseButtonPress, rect.center(), Qt::LeftButton);
  send_mouse(surface, QEvent::MouseButtonRelease, rect.center(), Qt::NoButton);
}

void double_click_at(QWidget* surface, const QRectF& rect) {
  if (!surface) return;
  // A full click comes first because Qt delivers a double click as press, release, double click,
  // release; the view sees the single click's effect before the second one.
  click_at(surface, rect);
  send_mouse(surface, QEvent::MouseButtonDblClick, rect.center(), Qt::LeftButton);
  send_mouse(surface, QEvent::MouseButtonRelease, rect.center(), Qt::NoButton);
}

void context_menu_at(QWidget* surface, const QRectF& rect) {
  if (!surface) return;
  const QPoint at = rect.center().toPoint();
  // The keyboard reason marks a menu asked for without a mouse button; the element's centre still
  // tells the view which element is meant.
  QContextMenuEvent event(QContextMenuEvent::Keyboard, at, surface->mapToGlobal(at));
  QApplication::sendEvent(surface, &event);
}

PaintedViewAccessible::PaintedViewAccessible(QWidget* view, std::unique_ptr<PaintedAdapter> adapter)
    : QAccessibleWidget(view, QAccessible::List), adapter_(std::move(adapter)) {}

PaintedViewAccessible::~PaintedViewAccessible() {
  // Registered interfaces belong to Qt's accessibility registry, so they are deleted by their ids
  // here, not through pointers.
  for (QAccessible::Id id : std::as_const(children_)) QAccessible::deleteAccessibleInterface(id);
}

std::optional<PaintedElement> PaintedViewAccessible::element(const std::string& id) const {
  for (PaintedElement& e : adapter_->elements()) {
    // Moving out is fine: the list is a temporary made for this call, kept alive by the loop.
    if (e.id == id) return std::move(e);
  }
  return std::nullopt;
}

// One id keeps one interface for as long as the view's interface lives, so clients can hold on to
// a child and compare it between calls. The map is mutable because the const queries fill it as
// they go.
QAccessibleInterface* PaintedViewAccessible::child_for(const std::string& id) const {
  const QString key = QString::fromStdString(id);
  if (auto it = children_.constFind(key); it != children_.constEnd()) {
    return QAccessible::accessibleInterface(*it);
  }
  auto* made = new PaintedElementAccessible(widget(), id);
  children_.insert(key, QAccessible::registerAccessibleInterface(made));
  return made;
}

int PaintedViewAccessible::childCount() const { return int(adapter_->elements().size()); }

QAccessibleInterface* PaintedViewAccessible::child(int index) const {
  auto all = adapter_->elements();
  if (index < 0 || size_t(index) >= all.size()) return nullptr;
  return child_for(all[size_t(index)].id);
}

// Compares only with children already made: an element nobody has asked for has no interface that
// could match, so none is created here. A child whose element is no longer painted gives -1.
int PaintedViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
  auto all = adapter_->elements();
  for (size_t i = 0; i < all.size(); ++i) {
    auto it = children_.constFind(QString::fromStdString(all[i].id));
    if (it != children_.constEnd() && QAccessible::accessibleInterface(*it) == child) {
      return int(i);
    }
  }
  return -1;
}

QAccessibleInterface* PaintedViewAccessible::childAt(int x, int y) const {
  QWidget* surface = adapter_->surface();
  if (!surface) return nullptr;
  // Clients ask in screen coordinates, while the elements' rectangles are in those of the surface.
  const QPointF at = surface->mapFromGlobal(QPoint(x, y));
  auto all = adapter_->elements();
  // The element painted last is on top.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (it->rect.contains(at)) return child_for(it->id);
  }
  return nullptr;
}

}  // namespace tessarine::app
