/*
 * Draws a whole library from one seeded random sequence and can write it out as a folder.
 * make_library finishes each board with its tags before its items, since make_item needs the
 * board's id, tags and layout. write_library starts from that same in-memory result, writes the
 * boards, then the items with their asset files, and stamps the board and item files as it goes.
 * Every draw advances the one generator, so adding, removing or moving a draw changes what is made
 * after it.
 */
#include "library_generator.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "tessarine/library/format/record_json.hpp"
#include "tessarine/library/store/atomic_write.hpp"
#include "tessarine/library/store/file_stamp.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine::bench {

namespace fs = std::filesystem;

namespace {

// In milliseconds since 1970. Fixed instead of read from the clock, so that the dates do not
// depend on the day of the run.
constexpr int64_t kStart = 1690000000000;  // July 2023

class Gen {
 public:
  explicit Gen(uint64_t seed) : rng_(seed) {}

  Id id() {
    Id id;
    uint64_t a = rng_(), b = rng_();
    for (int i = 0; i < 8; ++i) {
      id.bytes[i] = static_cast<uint8_t>(a >> (8 * i));
      id.bytes[8 + i] = static_cast<uint8_t>(b >> (8 * i));
    }
    // The version and variant bits of a random (version 4) UUID: 0xAB in byte 6 becomes 0x4B, and
    // 0xFF in byte 8 becomes 0xBF.
    id.bytes[6] = static_cast<uint8_t>((id.bytes[6] & 0x0F) | 0x40);
    id.bytes[8] = static_cast<uint8_t>((id.bytes[8] & 0x3F) | 0x80);
    return id;
  }
  // Gives 0 to n - 1; n must not be 0, which would divide by zero.
  uint64_t below(uint64_t n) { return rng_() % n; }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  std::string words(size_t n) {
    static const char* kWords[] = {"light",   "wood",  "linen", "coast",  "brutal",
                                   "soft",    "grain", "amber", "studio", "print",
                                   "poster",  "chair", "glass", "velvet", "night",
                                   "ceramic", "moss",  "paper", "steel",  "dune"};
    std::string out;
    for (size_t i = 0; i < n; ++i) {
      if (i) out += ' ';
      out += kWords[below(std::size(kWords))];
    }
    return out;
  }
  std::string colour() {
    static const char* hex = "0123456789ABCDEF";
    std::string c;
    for (int i = 0; i < 6; ++i) c += hex[below(16)];
    return c;
  }

 private:
  std::mt19937_64 rng_;
};

Item make_item(Gen& g, const Board& board, size_t index, bool canvas) {
  Item it;
  it.id = g.id();
  it.board = board.id;
  it.order = static_cast<double>(index);
  // Up to 300 days after kStart. The range is 25,920,000,000 ms, too large for an int, hence the
  // ull.
  it.createdAt = kStart + static_cast<int64_t>(g.below(300ull * 86400000));
  it.updatedAt = it.createdAt + static_cast<int64_t>(g.below(86400000));
  uint64_t roll = g.below(100);
  // One roll of 0 to 99 against rising limits: 39 is an image, 40 a note, 65 a bookmark and 90 a
  // document, so the shares are 40, 25, 25 and 10 percent.
  it.kind = roll < 40   ? ItemKind::Image
            : roll < 65 ? ItemKind::Note
            : roll < 90 ? ItemKind::Bookmark
                        : ItemKind::Document;
  switch (it.kind) {
    case ItemKind::Image:
      if (g.chance(0.5)) it.title = g.words(1 + g.below(4));
      it.asset = Asset{it.id.str() + "-a1b2c3.jpg",
                       "image/jpeg",
                       400 + static_cast<uint32_t>(g.below(3600)),
                       300 + static_cast<uint32_t>(g.below(3000)),
                       20000 + g.below(5000000),
                       {},
                       0,
                       false};
      // n is drawn once, for 3 to 5 colours; in the loop's condition it would be drawn anew each
      // round.
      for (size_t c = 0, n = 3 + g.below(3); c < n; ++c) it.asset->colors.push_back(g.colour());
      break;
    case ItemKind::Note:
      it.title = g.chance(0.3) ? g.words(2) : "";
      it.text = "## " + g.words(3) + "\n\n" + g.words(20 + g.below(60)) + "\n\n- " + g.words(4) +
                "\n- **" + g.words(2) + "**";
      break;
    case ItemKind::Bookmark:
      it.url =
          "https://www.example.com/" + g.words(2).replace(4, 1, "-") + "/" + std::to_string(index);
      if (g.chance(0.8)) {
        it.title = g.words(3 + g.below(5));
        it.brief = g.words(15 + g.below(25));
      }
      if (g.chance(0.6)) {
        it.asset = Asset{it.id.str() + "-d4e5f6.png", "image/png", 1200, 630,
                         80000 + g.below(400000),     {},          0,    g.chance(0.3)};
        for (size_t c = 0; c < 4; ++c) it.asset->colors.push_back(g.colour());
      }
      break;
    case ItemKind::Document:
      it.title = g.words(2) + " brief";
      it.asset = Asset{it.id.str() + "-0a1b2c.pdf",
                       "application/pdf",
                       0,
                       0,
                       50000 + g.below(9000000),
                       {},
                       1 + static_cast<uint32_t>(g.below(40)),
                       false};
      break;
  }
  // A board can have no tags, and below(0) would divide by zero. Each of the up to three draws is
  // over all the board's tags, so one can come up twice.
  if (!board.tags.empty()) {
    for (size_t t = 0, n = g.below(4); t < n; ++t)
      it.tagIds.push_back(board.tags[g.below(board.tags.size())].id);
  }
  if (canvas) {
    it.canvas = CanvasRect{static_cast<float>(g.below(4000)) - 2000.5f,
                           static_cast<float>(g.below(3000)) * 0.75f,
                           120.0f + static_cast<float>(g.below(300)),
                           90.0f + static_cast<float>(g.below(300)), static_cast<int64_t>(index)};
  }
  if (g.chance(0.02)) it.deletedAt = it.updatedAt + 1000;
  return it;
}

// Replaces what the file held. A failed open or a short write ends the program, so callers have no
// result to check.
void write_plain(const fs::path& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::close(fd);
}

}  // namespace

Library make_library(const fs::path& root, const GeneratorOptions& options) {
  Gen g(options.seed);
  Library lib;
  lib.root = root;
  lib.manifest = LibraryManifest{2, g.id(), kStart};
  const size_t per_board = std::max<size_t>(1, options.items_per_board);
  // Rounds up: 250 items at 100 a board give (250 + 99) / 100 = 3 boards, of 100, 100 and 50
  // items. With 0 items there is still one empty board.
  const size_t board_count = std::max<size_t>(1, (options.items + per_board - 1) / per_board);
  size_t made = 0;
  for (size_t b = 0; b < board_count; ++b) {
    Board board;
    board.id = g.id();
    board.title = g.words(2);
    if (g.chance(0.3)) board.emoji = "🌿";
    board.favorite = g.chance(0.1);
    board.createdAt = kStart + static_cast<int64_t>(b) * 3600000;
    board.updatedAt = board.createdAt + 1000;
    board.layout = g.chance(options.canvas_boards) ? BoardLayout::Canvas : BoardLayout::Grid;
    for (size_t t = 0, n = g.below(9); t < n; ++t) {
      board.tags.push_back(Tag{g.id(), g.words(1), g.colour(), static_cast<double>(t + 1)});
    }
    const bool canvas = board.layout == BoardLayout::Canvas;
    for (size_t i = 0; i < per_board && made < options.items; ++i, ++made) {
      Item it = make_item(g, board, i, canvas);
      lib.items.emplace(it.id, std::move(it));
    }
    // Moved only after the loop, as make_item reads the board for each of its items.
    lib.boards.emplace(board.id, std::move(board));
  }
  return lib;
}

Library write_library(const fs::path& root, const GeneratorOptions& options) {
  Library lib = make_library(root, options);
  fs::create_directories(store::boards_dir(root));
  write_plain(store::manifest_path(root), format::manifest_json(lib.manifest));
  for (const auto& [id, board] : lib.boards) {
    fs::create_directories(store::items_dir(root, id));
    if (options.asset_files || !options.asset_picture.empty())
      fs::create_directories(store::board_dir(root, id) / "assets");
    write_plain(store::board_json_path(root, id), format::board_json(*board));
    // Stamped after the write, so that the stamp describes the finished file. It is used unchecked
    // because write_plain ends the program when the file cannot be made.
    lib.stamps[store::board_rel_path(id)] = *store::file_stamp(store::board_json_path(root, id));
  }
  fs::path link_source = options.asset_picture;
  // Needs the folders made in the loop above: opening a file for writing creates the file but not
  // its folder.
  for (const auto& [id, item] : lib.items) {
    fs::path path = store::item_path(root, item->board, id);
    write_plain(path, format::item_json(*item));
    lib.stamps[store::item_rel_path(item->board, id)] = *store::file_stamp(path);
    if (!item->asset) continue;
    const fs::path asset = store::board_dir(root, item->board) / "assets" / item->asset->file.str();
    // Only JPEG assets share the picture; PNG and PDF ones get the placeholder if asset_files is
    // set, and otherwise no file.
    if (!options.asset_picture.empty() && item->asset->mime == "image/jpeg") {
      // A file takes a limited number of links (65,000 on ext4): past it, a copy is the next
      // file linked to.
      std::error_code ec;
      // With an error code a refused link does not throw and leads to the copy below. If the
      // picture is on another file system, the first link fails, and later ones go to the copy
      // inside the library.
      fs::create_hard_link(link_source, asset, ec);
      if (ec) {
        fs::copy_file(options.asset_picture, asset, fs::copy_options::overwrite_existing);
        link_source = asset;
      }
    } else if (options.asset_files) {
      write_plain(asset, "placeholder");
    }
  }
  return lib;
}

}  // namespace tessarine::bench
