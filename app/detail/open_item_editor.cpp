#include "detail/open_item_editor.hpp"

#include <QPointer>

#include "detail/item_detail_view.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

void open_item_editor(Workspace& ws, Dispatcher& dispatcher, const Id& id) {
  ws.close_detail();
  const Item* item = ws.library.item(id);
  if (!item) return;
  ++ws.detail_revision;
  QPointer<Workspace> guard = &ws;
  Dispatcher* commands = &dispatcher;
  auto open_neighbour = [guard, commands](const Id& next) {
    if (guard) open_item_editor(*guard, *commands, next);
  };
  auto* view = new ItemDetailView(ws, dispatcher, *item, open_neighbour, ws.window());
  view->hide();  // placed over the board views by the next frame
  ws.detail = view;
  ws.notify();
}

void install_detail_view(Workspace& ws, Dispatcher& dispatcher) {
  Dispatcher* commands = &dispatcher;
  ws.hooks.open_item_editor = [commands](Workspace& w, const Id& id) {
    open_item_editor(w, *commands, id);
  };
}

}  // namespace tessarine
