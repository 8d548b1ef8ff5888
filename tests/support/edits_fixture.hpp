#pragma once
// A library in a private folder, with ways to make the next write of a record fail. Tests may
// run as root, which ignores permission bits, so failures come from the file system's shape:
// a regular file where a folder must be, or a folder where a file must be replaced.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/library/edits/edits.hpp"

namespace tessarine::testing_support {

using test::list_dir;
using test::read_file;
using test::TempDir;
using test::write_file;

class EditsTest : public ::testing::Test {
 protected:
  EditsTest();

  TempDir tmp;
  Library lib;

  Id new_board(const std::string& title = "Board");
  // A note added through `add_item`, with the given order set afterwards and saved.
  Id new_note(const Id& board, double order = 0, const std::string& title = "note");

  // The record as its file holds it (with `board` set, which the file does not hold); none
  // when the file is missing or unreadable.
  std::optional<Item> item_on_disk(const Id& board, const Id& item) const;
  std::optional<Board> board_on_disk(const Id& board) const;

  // The next save of any item of `board` fails: its items folder becomes a regular file.
  void block_item_writes(const Id& board);
  // The next save of the board's file fails: "board.json" becomes a folder with content.
  void block_board_writes(const Id& board);
};

// Collects the log records of the library's target while it lives.
class LogCapture final : public log::Sink {
 public:
  LogCapture();
  ~LogCapture() override;
  bool enabled(log::Level, std::string_view) const override { return true; }
  void log(log::Level level, std::string_view target, std::string_view message) override;
  void flush() override {}
  std::vector<std::string> lines;
};

}  // namespace tessarine::testing_support
