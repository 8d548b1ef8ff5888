// Import of an earlier-version data folder (200 boards, 2,000 items, 2,000 pictures of about
// 50 KB) and export of a library of 1,000 items with pictures, against a plain copy of the same
// files measured in the same run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tessarine/base/id.hpp"
#include "tessarine/export/archive_export.hpp"
#include "tessarine/import/legacy_data_folder.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/asset_files.hpp"

namespace fs = std::filesystem;
using namespace tessarine;

namespace {

// The folder is made on the first call and every later call returns the same path. The random id
// keeps two runs on one machine apart, and main removes the whole tree at the end, so everything
// the benchmarks write belongs below it.
fs::path scratch() {
  static const fs::path root = [] {
    fs::path p = fs::temp_directory_path() / ("tessarine-bench-" + Id::random().str());
    fs::create_directories(p);
    return p;
  }();
  return root;
}

// Missing parent folders are created first, since a stream does not make them. The temporary
// stream closes at the end of its statement, so the file is written out before the function
// returns.
void write_bytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A grey PNG of random pixels: about w * h bytes, since noise does not compress.
std::string noise_png(uint32_t w, uint32_t h, uint32_t seed) {
  // PNG stores its integers with the highest byte first: 224 becomes 00 00 00 E0.
  auto be32 = [](std::string& o, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) o += static_cast<char>((v >> s) & 0xFF);
  };
  // The length counts the data alone, while the checksum covers the type and the data, which is
  // why those two are joined in body before crc32 runs.
  auto chunk = [&](std::string& o, const char* type, const std::string& data) {
    be32(o, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    o += body;
    be32(o, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                        static_cast<uInt>(body.size()))));
  };
  std::string png = "\x89PNG\r\n\x1a\n", ihdr;
  be32(ihdr, w);
  be32(ihdr, h);
  // The explicit length of 5 is needed because the literal contains zero bytes; without it the
  // string would end after the first byte and the header would be too short.
  ihdr += std::string("\x08\x00\x00\x00\x00", 5);
  chunk(png, "IHDR", ihdr);
  std::mt19937 rng(seed);
  std::string raw;
  for (uint32_t y = 0; y < h; ++y) {
    // Every PNG row begins with a filter byte, and 0 means unfiltered. A 224 x 224 picture
    // therefore has 225 x 224 = 50,400 raw bytes.
    raw += '\0';
    for (uint32_t x = 0; x < w; ++x) raw += static_cast<char>(rng() & 0xFF);
  }
  // compressBound gives the largest size the output can need. compress2 reads len as the capacity
  // and overwrites it with the size used, so the string is cut to len afterwards. Level 0 stores
  // the bytes without trying to compress them.
  uLongf len = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(len, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &len,
            reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 0);
  packed.resize(len);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", "");
  return png;
}

// The earlier version's data folder, made once per run.
const fs::path& legacy_folder() {
  static const fs::path folder = [] {
    fs::path f = scratch() / "legacy";
    fs::create_directories(f / "assets");
    sqlite3* db = nullptr;
    sqlite3_open((f / "data.sqlite").c_str(), &db);
    // The closing BEGIN leaves a transaction open, and the COMMIT after the inserts ends it.
    // Without it SQLite would commit each of the thousands of inserts by itself, which is far
    // slower.
    sqlite3_exec(
        db,
        "CREATE TABLE moodboards (id INTEGER, title TEXT, favorite INTEGER, created_at, updated_at,"
        " deleted_at);"
        "CREATE TABLE items (id INTEGER, moodboard_id INTEGER, klass TEXT, format TEXT, title TEXT,"
        " url_title TEXT, text TEXT, brief TEXT, url TEXT, created_at, updated_at, deleted_at,"
        " \"order\" INTEGER, tags TEXT, tags_flat TEXT);"
        "CREATE TABLE tags (id INTEGER, moodboard_id INTEGER, title TEXT, \"order\" INTEGER);"
        "CREATE TABLE item_tags (item_id INTEGER, tag_id INTEGER);"
        "BEGIN;",
        nullptr, nullptr, nullptr);
    std::string sql;
    // Both counters run on across boards, so ids are unique in the whole database: items 1 to 2000
    // and tags 1 to 600. The picture files are named after these item ids.
    int item = 0, tag = 0;
    for (int b = 1; b <= 200; ++b) {
      sql += "INSERT INTO moodboards VALUES (" + std::to_string(b) + ", 'Board " +
             std::to_string(b) + "', 0, " + std::to_string(1600000000 + b) + ", NULL, NULL);";
      int first_tag = tag + 1;
      for (int t = 0; t < 3; ++t) {
        ++tag;
        sql += "INSERT INTO tags VALUES (" + std::to_string(tag) + ", " + std::to_string(b) +
               ", 'tag" + std::to_string(t) + "', " + std::to_string(t) + ");";
      }
      for (int i = 0; i < 10; ++i) {
        ++item;
        // Items 4 and 9 of each board are notes, which makes 400 notes and 1,600 images in all.
        bool note = i % 5 == 4;
        sql +=
            "INSERT INTO items (id, moodboard_id, klass, format, title, text, created_at, "
            "\"order\")"
            " VALUES (" +
            std::to_string(item) + ", " + std::to_string(b) + ", '" + (note ? "note" : "image") +
            "', 'png', 'Item " + std::to_string(item) + "', " +
            (note ? "'<p>Some <b>note</b> text</p><ul><li>one</li><li>two</li></ul>'" : "NULL") +
            ", " + std::to_string(1600000000 + item) + ", " + std::to_string(i) + ");";
        // Items take their own board's three tags in turn. On board 2 first_tag is 4, so the item
        // with i = 5 gets tag 4 + 5 % 3 = 6.
        sql += "INSERT INTO item_tags VALUES (" + std::to_string(item) + ", " +
               std::to_string(first_tag + i % 3) + ");";
      }
    }
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // 2,000 pictures: one per item id (notes among them have one too, unused).
    for (int i = 1; i <= 2000; ++i)
      write_bytes(f / "assets" / (std::to_string(i) + ".png"), noise_png(224, 224, i));
    return f;
  }();
  return folder;
}

// Builds the library in memory with a fresh id and makes sure its root folder exists; nothing is
// read from that folder.
Library empty_library(const fs::path& root) {
  Library lib;
  lib.root = root;
  fs::create_directories(root);
  lib.manifest.id = Id::random();
  return lib;
}

void BM_ImportLegacyDataFolder(benchmark::State& state) {
  const fs::path& folder = legacy_folder();
  for (auto _ : state) {
    // Each iteration imports into a new root, so no pass meets files left by an earlier one, while
    // the source folder is shared by all of them.
    fs::path root = scratch() / ("target-" + Id::random().str());
    Library lib = empty_library(root);
    auto report = import::import_legacy_data_folder(lib, folder);
    // The count is checked so that an import that stops short is reported as an error instead of
    // appearing as a fast result.
    if (!report || report->items != 2000) state.SkipWithError("import failed");
    state.PauseTiming();
    fs::remove_all(root);
    state.ResumeTiming();
  }
  state.counters["items"] = 2000;
}
// Real time is used because much of the work is waiting for the disk, which CPU time would leave
// out.
BENCHMARK(BM_ImportLegacyDataFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A library of 100 boards with 10 picture items each (about 50 KB per picture).
const Library& export_library() {
  // Built once and then only read, so the export and the reference copy work on the same 1,000
  // pictures. The seed b * 10 + i differs for each picture, from 0 to 999: board 3, item 7 uses
  // 37.
  static const Library lib = [] {
    Library l = empty_library(scratch() / "export-source");
    for (int b = 0; b < 100; ++b) {
      Board board = Board::create("Board " + std::to_string(b));
      edits::add_board(l, board);
      for (int i = 0; i < 10; ++i) {
        Item item = Item::create(board.id, ItemKind::Image);
        item.order = i;
        std::string png = noise_png(224, 224, static_cast<uint32_t>(b * 10 + i));
        edits::add_prepared_item(l, item,
                                 store::AssetSource(store::AssetBytes{
                                     std::vector<uint8_t>(png.begin(), png.end()), "png"}));
      }
    }
    return l;
  }();
  return lib;
}

void BM_ExportLibrary1000Pictures(benchmark::State& state) {
  const Library& lib = export_library();
  for (auto _ : state) {
    fs::path dest = scratch() / ("export-" + Id::random().str());
    auto done = exporting::export_library_package(lib, dest);
    if (!done) state.SkipWithError(done.error().message().c_str());
    state.PauseTiming();
    // On success the folder to remove is the one the export reports, not the one asked for; after
    // a failure it is whatever may be left at dest.
    fs::remove_all(done ? done->destination : dest);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ExportLibrary1000Pictures)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The reference: the same asset files copied one by one into a fresh folder tree, then flushed
// to disk once (as the export does before it renames its folder into place).
void BM_ReferenceCopyOfTheSameFiles(benchmark::State& state) {
  const Library& lib = export_library();
  for (auto _ : state) {
    fs::path dest = scratch() / ("copy-" + Id::random().str());
    for (const auto& [id, item] : lib.items) {
      // One folder per board, so the call creates it for the first of its ten items and finds it
      // present for the other nine. The asset is dereferenced unchecked below, which relies on
      // export_library giving every item a picture.
      fs::path to = dest / item->board.str() / "assets";
      fs::create_directories(to);
      fs::copy_file(*store::asset_path(lib, *item), to / item->asset->file.str());
    }
    // syncfs accepts any descriptor on the file system and flushes all of it, so pending writes of
    // other programs there add to this time.
    int fd = ::open(dest.c_str(), O_RDONLY | O_DIRECTORY);
    ::syncfs(fd);
    ::close(fd);
    state.PauseTiming();
    fs::remove_all(dest);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReferenceCopyOfTheSameFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

// A main of its own builds both sources before any benchmark starts, even when a filter selects
// just one, and deletes the scratch tree last, once nothing reads from it any more.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  legacy_folder();
  export_library();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(scratch());
  return 0;
}
