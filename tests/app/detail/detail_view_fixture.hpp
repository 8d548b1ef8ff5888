#pragma once
// The main window's frame with the real detail view installed: items are opened as the window
// opens them, and the opened view's inputs are at hand.

#include <QInputMethodEvent>
#include <fstream>
#include <sstream>

#include "detail/editor_text.hpp"
#include "detail/item_detail_view.hpp"
#include "detail/note_preview.hpp"
#include "detail/open_item_editor.hpp"
#include "support/window_fixture.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine::test {

class DetailViewTest : public WindowTest {
 protected:
  Id board_id;

  Workspace& build_with_detail() {
    Workspace& w = build();
    install_detail_view(w, *dispatcher);
    board_id = board("b");
    show(MainView::board_view(board_id));
    return w;
  }

  ItemDetailView* opened(const Id& id) {
    emit ws->item_editor_requested(id);
    settle();
    return view();
  }

  ItemDetailView* view() const { return static_cast<ItemDetailView*>(ws->detail.data()); }

  const Item& item(const Id& id) { return *lib().item(id); }

  std::filesystem::path file_of(const Id& id) {
    return item_path(WorkspaceTest::root(), board_id, id);
  }

  static std::string bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // Runs a command as its key would, with the focus where it is now.
  bool command(Command c) {
    const bool ran = dispatcher->dispatch(c);
    settle();
    return ran;
  }

  // Waits past the pause after typing.
  void pause() { QTest::qWait(detail_style::kSaveDelayMs + 150); }

  size_t undo_steps() const { return ws->history().undo_stack().size(); }
};

}  // namespace tessarine::test
