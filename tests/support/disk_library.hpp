#pragma once
// A library in a private temporary folder, built through the store's own save operations so
// that every written file has its stamp recorded, as after an open.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tessarine/base/log.hpp"
#include "tessarine/library/files.hpp"
#include "tessarine/library/paths.hpp"

namespace tessarine::fixture {

class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tessarine-test-XXXXXX").string();
    EXPECT_NE(::mkdtemp(tmpl.data()), nullptr);
    path_ = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

struct DiskLibrary {
  TempFolder dir;
  Library lib;

  DiskLibrary() {
    lib.root = dir.path() / "lib";
    lib.manifest = LibraryManifest{2, Id::random(), 1700000000000};
    EXPECT_TRUE(write_manifest(manifest_path(lib.root), lib.manifest));
  }

  // The record as stored now: an edit that replaces it leaves this reference behind, so tests
  // that edit keep ids rather than references.
  Board& board(std::string title) {
    Board b = Board::create(std::move(title));
    EXPECT_TRUE(save_board(lib, b));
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
    EXPECT_TRUE(save_item(lib, i));
    Id id = i.id;
    lib.items.emplace(id, std::move(i));
    return lib.items.at(id).mut();
  }

  // Writes a changed record the way the edit operations do.
  void save(const Item& item) { EXPECT_TRUE(save_item(lib, item)); }
  void save(const Board& board) { EXPECT_TRUE(save_board(lib, board)); }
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
