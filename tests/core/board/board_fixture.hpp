#pragma once
// A library in a private folder with helpers to put boards and items of each kind on it, and
// ways to make the next write fail (tests may run as root, so failures come from the folder's
// shape rather than from permissions).

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/format/record_reader.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine::testing_support {

using test::read_file;
using test::TempDir;
using test::write_file;

class BoardTest : public ::testing::Test {
 protected:
  BoardTest() { lib.root = tmp / "lib"; }

  Id board(const std::string& title = "Board", BoardLayout layout = BoardLayout::Grid) {
    auto id = edits::create_board(lib, title);
    EXPECT_TRUE(id) << id.error().message();
    if (layout != BoardLayout::Grid) {
      Board b = *lib.board(*id);
      b.layout = layout;
      EXPECT_TRUE(store::save_board(lib, b));
      lib.boards.insert_or_assign(*id, Cow<Board>(b));
    }
    return *id;
  }

  // An item saved as given (order, rectangle, sizes), created `age` ms before the others.
  Id item(const Id& on, ItemKind kind = ItemKind::Image, double order = 0,
          std::optional<CanvasRect> rect = std::nullopt, uint32_t w = 0, uint32_t h = 0) {
    Item it = Item::create(on, kind);
    it.order = order;
    it.canvas = rect;
    if (w || h) {
      it.asset = Asset{};
      it.asset->file = it.id.str() + ".png";
      it.asset->mime = "image/png";
      it.asset->width = w;
      it.asset->height = h;
    }
    return put(std::move(it));
  }

  Id put(Item it) {
    Id id = it.id;
    EXPECT_TRUE(store::save_item(lib, it));
    lib.items.insert_or_assign(id, Cow<Item>(std::move(it)));
    return id;
  }

  Item& edit(const Id& id) { return lib.items.at(id).mut(); }
  const Item& at(const Id& id) { return *lib.items.at(id); }

  std::optional<Item> on_disk(const Id& id) {
    const Item& it = at(id);
    auto parsed = format::parse_item(read_file(store::item_path(lib.root, it.board, id)));
    if (!parsed) return std::nullopt;
    parsed->board = it.board;
    return *parsed;
  }

  // The next save of any item of `board` fails: its items folder becomes a regular file.
  void block_item_writes(const Id& board) {
    std::filesystem::remove_all(store::items_dir(lib.root, board));
    write_file(store::items_dir(lib.root, board), "a file where the items folder belongs");
  }
  void block_board_writes(const Id& board) {
    std::filesystem::remove(store::board_json_path(lib.root, board));
    write_file(store::board_json_path(lib.root, board) / "keep",
               "a folder cannot be replaced by a file");
  }

  TempDir tmp;
  Library lib;
};

// Collects log records while it lives.
class LogLines final : public log::Sink {
 public:
  LogLines() { log::install(this, log::Level::Trace); }
  ~LogLines() override { log::install(nullptr, log::Level::Off); }
  bool enabled(log::Level, std::string_view) const override { return true; }
  void log(log::Level level, std::string_view target, std::string_view message) override {
    lines.push_back(std::string(log::level_name(level)) + " " + std::string(target) + " " +
                    std::string(message));
  }
  void flush() override {}
  std::vector<std::string> lines;
};

}  // namespace tessarine::testing_support
