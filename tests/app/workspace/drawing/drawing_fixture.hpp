#pragma once
// A workspace with its enrichment installed, a window that shows it, and cards drawn the way the
// board views draw them: each paint asks every card's picture of the enrichment book.

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "support/eventually.hpp"
#include "support/workspace_fixture.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "workspace/enrich_step.hpp"

namespace tessarine::test {

using testing_support::eventually;

// Stands in for the board body: every paint asks each card's picture, which queues its jobs.
class CardWall final : public QWidget {
 public:
  CardWall(app::Workspace& ws, QWidget* parent) : QWidget(parent), ws_(ws) {}
  std::vector<Id> ids;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter p(this);
    for (const Id& id : ids) {
      if (const Item* item = ws_.library().item(id)) {
        (void)enrich::card_image_source(ws_.enrichment().enrich(), *item,
                                        store::asset_path(ws_.library(), *item));
      }
    }
  }

 private:
  app::Workspace& ws_;
};

class DrawingTest : public WorkspaceTest {
 protected:
  Id b;
  CardWall* wall = nullptr;

  void SetUp() override {
    WorkspaceTest::SetUp();
    open();
    app::install_work_while_drawing(*ws);
    b = board("b");
    wall = new CardWall(*ws, window.get());
    window->setCentralWidget(wall);
    window->resize(400, 300);
  }

  // A picture file of two colours, three quarters red on the left and a quarter blue.
  std::filesystem::path write_picture(const std::string& name, int w = 800, int h = 600) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter(&image).fillRect(w * 3 / 4, 0, w - w * 3 / 4, h, Qt::blue);
    const std::filesystem::path path = home.path() / name;
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
    return path;
  }

  // A picture item whose size is still unknown (as after an import that could not measure it).
  Id picture(const std::filesystem::path& file, bool known_size = false) {
    Item item = Item::create(b, ItemKind::Image);
    Result<Id> id = edits::add_item(lib(), std::move(item), store::AssetSource(file));
    EXPECT_TRUE(id) << (id ? "" : id.error().message());
    if (!known_size) {
      Item copy = *lib().item(*id);
      copy.asset->width = 0;
      copy.asset->height = 0;
      EXPECT_TRUE(store::save_item(lib(), copy));
      lib().items.insert_or_assign(*id, Cow<Item>(copy));
    }
    return *id;
  }

  void show_cards(std::vector<Id> ids) {
    wall->ids = std::move(ids);
    window->show();
    wall->update();
  }

  const Asset& asset_of(const Id& id) { return *lib().item(id)->asset; }
};

}  // namespace tessarine::test
