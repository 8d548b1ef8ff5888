/*
 * Replaces the workspace's open item: the current detail view closes first, then the new item is
 * looked up and its view is built hidden, handed to the workspace and announced. Both the
 * workspace's request signal and a view's step to a neighbour lead back into the same function.
 */
#include "detail/open_item_editor.hpp"

#include <QPointer>

#include "detail/item_detail_view.hpp"
#include "tessarine/base/log.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

void open_item_editor(Workspace& ws, Dispatcher& dispatcher, const Id& id) {
  if (!ws.close_detail()) return;  // the open item's typed texts could not be saved: it stays
  // Looked up only after the close, so an unknown id still leaves the previous item closed.
  const Item* item = ws.library().item(id);
  if (!item) return;
  ws.changes().note_detail_step();
  QPointer<Workspace> guard = &ws;
  Dispatcher* commands = &dispatcher;
  // The view can call this long after the function has returned: the guard turns null with the
  // workspace, but the dispatcher is a plain pointer and must still exist.
  auto open_neighbour = [guard, commands](const Id& next) {
    if (guard) open_item_editor(*guard, *commands, next);
  };
  auto* view = new ItemDetailView(ws, dispatcher, *item, open_neighbour, ws.window());
  view->hide();  // placed over the board views by the next frame
  log::debug("Tessarine::ui::detail", "opened item {} in the {}", id.str(),
             view->showing_preview() ? "preview" : "editor");
  ws.set_detail(view);
  ws.notify();
}

void install_detail_view(Workspace& ws, Dispatcher& dispatcher) {
  Dispatcher* commands = &dispatcher;
  QPointer<Workspace> guard = &ws;
  QObject::connect(&ws, &Workspace::item_editor_requested, &ws, [guard, commands](const Id& id) {
    if (guard) open_item_editor(*guard, *commands, id);
  });
}

}  // namespace tessarine::app
