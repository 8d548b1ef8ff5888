#pragma once
// The main window's frame with the real detail view installed: items are opened as the window
// opens them, and the opened view's inputs are at hand.

#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <fstream>
#include <sstream>

#include "detail/detail_style.hpp"
#include "detail/editor_text.hpp"
#include "detail/item_detail_view.hpp"
#include "detail/note_preview.hpp"
#include "detail/open_item_editor.hpp"
#include "support/window_fixture.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine::test {

class DetailViewTest : public WindowTest {
 protected:
  Id board_id;

  app::Workspace& build_with_detail() {
    app::Workspace& w = build();
    app::install_detail_view(w, *dispatcher);
    board_id = board("b");
    show(board::MainView::board_view(board_id));
    return w;
  }

  app::ItemDetailView* opened(const Id& id) {
    emit ws->item_editor_requested(id);
    settle();
    return view();
  }

  app::ItemDetailView* view() const { return static_cast<app::ItemDetailView*>(ws->detail()); }

  const Item& item(const Id& id) { return *lib().item(id); }

  // An image item whose picture file of `w` x `h` pixels (left half red, right half blue) is in
  // the board's assets; `measured`: the item knows the picture's size.
  Id picture(int w, int h, bool measured = true, bool write_file = true) {
    Item it = Item::create(board_id, ItemKind::Image);
    it.asset = Asset{};
    it.asset->file = it.id.str() + ".jpg";
    it.asset->mime = "image/jpeg";
    it.asset->width = measured ? static_cast<uint32_t>(w) : 0;
    it.asset->height = measured ? static_cast<uint32_t>(h) : 0;
    if (write_file) {
      QImage image(w, h, QImage::Format_RGB32);
      image.fill(Qt::blue);
      QPainter(&image).fillRect(0, 0, w / 2, h, Qt::red);
      const std::filesystem::path file = *store::asset_path(lib(), it);
      std::filesystem::create_directories(file.parent_path());
      EXPECT_TRUE(image.save(QString::fromStdString(file.string()), "JPEG", 60));
      it.asset->bytes = std::filesystem::file_size(file);
    }
    Result<Id> id = edits::add_item(lib(), std::move(it), std::nullopt);
    EXPECT_TRUE(id);
    return *id;
  }

  std::filesystem::path file_of(const Id& id) {
    return store::item_path(WorkspaceTest::root(), board_id, id);
  }

  static std::string bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // Runs a command as its key would, with the focus where it is now.
  bool command(app::Command c) {
    const bool ran = dispatcher->dispatch(c);
    settle();
    return ran;
  }

  // Waits past the pause after typing.
  void pause() { QTest::qWait(app::detail_style::kSaveDelayMs + 150); }

  size_t undo_steps() const { return ws->history().undo_stack().size(); }
};

}  // namespace tessarine::test
