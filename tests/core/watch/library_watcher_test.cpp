/*
 * Runs the library watcher against real temporary folders and checks which paths reach its
 * channel. The test changes files on disk, then polls the channel until the wanted paths have
 * turned up. Event kinds are not checked, and paths beyond the wanted ones do no harm.
 */
#include "tessarine/watch/library_watcher.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "support/temp_dir.hpp"

using namespace tessarine;
namespace fs = std::filesystem;

namespace {

using test::TempDir;

void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

// Collects paths until `want` has been seen or a second passes.
std::set<fs::path> collect(watch::WatchChannel& channel, const std::set<fs::path>& want) {
  std::set<fs::path> seen;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline) {
    // Events may come over several drains, so paths gather in one set, where repeats of a path
    // count once.
    for (auto& event : channel.drain()) seen.insert(event.paths.begin(), event.paths.end());
    bool all = true;
    for (const auto& p : want) all = all && seen.count(p);
    if (all) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // On a timeout this holds whatever did arrive, so the caller must still check each path.
  return seen;
}

}  // namespace

TEST(LibraryWatcher, ReportsFilesAnywhereBelowTheRoot) {
  TempDir dir;
  fs::create_directories(dir.path() / "boards/b1/items");
  auto channel = std::make_shared<watch::WatchChannel>();
  auto watcher = watch::LibraryWatcher::start(dir.path(), channel);
  ASSERT_TRUE(watcher) << watcher.error().message();

  write(dir.path() / "boards/b1/items/a.json", "{}");
  fs::remove(dir.path() / "boards/b1/items/a.json");
  // A whole folder copied in: files written before its watch existed are reported too.
  fs::create_directories(dir.path() / "incoming/items");
  write(dir.path() / "incoming/board.json", "{}");
  write(dir.path() / "incoming/items/x.json", "{}");
  // The rename brings in both files already written, so nothing is written to them under
  // boards/b2.
  fs::rename(dir.path() / "incoming", dir.path() / "boards/b2");
  write(dir.path() / "boards/b2/items/y.json", "{}");

  std::set<fs::path> want = {dir.path() / "boards/b1/items/a.json", dir.path() / "boards/b2",
                             dir.path() / "boards/b2/board.json",
                             dir.path() / "boards/b2/items/x.json",
                             dir.path() / "boards/b2/items/y.json"};
  auto seen = collect(*channel, want);
  for (const auto& p : want) EXPECT_TRUE(seen.count(p)) << p;
}

TEST(LibraryWatcher, RefusesAMissingRootAndClosesItsChannelWhenDropped) {
  auto channel = std::make_shared<watch::WatchChannel>();
  EXPECT_FALSE(watch::LibraryWatcher::start("/nonexistent/library", channel));

  TempDir dir;
  auto watcher = watch::LibraryWatcher::start(dir.path(), channel);
  ASSERT_TRUE(watcher);
  // Destroys the watcher, while the test's own shared pointer keeps the channel usable for the
  // checks below.
  watcher->reset();
  EXPECT_TRUE(channel->closed());
  write(dir.path() / "late.json", "{}");
  // Gives a stray event time to arrive; without the wait, an empty drain would prove little.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(channel->drain().empty());
}
