#pragma once
// A library in a private temporary folder, built through the store's own save operations so
// that every written file has its stamp recorded, as after an open.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine::fixture {

using test::read_file;
using test::TempDir;
using test::write_file;

struct DiskLibrary {
  TempDir dir;
  Library lib;

  DiskLibrary() {
    lib.root = dir.path() / "lib";
    lib.manifest = LibraryManifest{2, Id::random(), 1700000000000};
    EXPECT_TRUE(store::write_manifest(store::manifest_path(lib.root), lib.manifest));
  }

  // The record as stored now: an edit that replaces it leaves this reference behind, so tests
  // that edit keep ids rather than references.
  Board& board(std::string title) {
    Board b = Board::create(std::move(title));
    EXPECT_TRUE(store::save_board(lib, b));
    Id id = b.id;
    lib.boards.emplace(id, std::move(b));
    return lib.boards.at(id).mut();
  }

  Item& item(const Board& on, ItemKind kind = ItemKind::Note, std::string title = "") {
    return item(on.id, kind, std::move(title));
  }
  Item& item(const Id& board, ItemKind kind = ItemKind::Note, std::string title = "") {
    Item i = Item::create(board, kind);
    i.title = std::move(title);
    EXPECT_TRUE(store::save_item(lib, i));
    Id id = i.id;
    lib.items.emplace(id, std::move(i));
    return lib.items.at(id).mut();
  }

  // Writes a changed record the way the edit operations do.
  void save(const Item& item) { EXPECT_TRUE(store::save_item(lib, item)); }
  void save(const Board& board) { EXPECT_TRUE(store::save_board(lib, board)); }
};

struct LogCapture final : log::Sink {
  std::vector<std::string> lines;  // "LEVEL target: message"
  LogCapture() { log::install(this, log::Level::Trace); }
  ~LogCapture() override { log::install(nullptr, log::Level::Off); }
  bool enabled(log::Level, std::string_view) const override { return true; }
  void log(log::Level level, std::string_view target, std::string_view message) override {
    lines.push_back(std::string(log::level_name(level)) + " " + std::string(target) + ": " +
                    std::string(message));
  }
  void flush() override {}
};

}  // namespace tessarine::fixture
