#pragma once
// Shared fixture helpers of the import and export tests: SQLite scripts, archives and
// a snapshot of a folder's bytes to prove a source was left unchanged.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "support/temp_dir.hpp"
#include "tessarine/base/id.hpp"
#include "tessarine/library/model/model.hpp"

using tessarine::test::read_file;
using tessarine::test::TempDir;
using tessarine::test::write_file;

// Runs a script on the database (created when missing), in rollback-journal mode unless the
// script changes it.
inline void exec_sql(const std::filesystem::path& db_path, const std::string& sql) {
  std::filesystem::create_directories(db_path.parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(db_path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  std::string msg = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// Every file below `root` (relative path -> bytes), links recorded by their target.
inline std::map<std::string, std::string> folder_bytes(const std::filesystem::path& root) {
  std::map<std::string, std::string> out;
  for (auto& e : std::filesystem::recursive_directory_iterator(root)) {
    std::string rel = std::filesystem::relative(e.path(), root).string();
    if (e.is_symlink())
      out[rel] = "link:" + std::filesystem::read_symlink(e.path()).string();
    else if (e.is_regular_file())
      out[rel] = read_file(e.path());
    else
      out[rel] = "dir";
  }
  return out;
}

// A valid grey PNG of the given size. With `noise` the pixels are random, so the file does not
// compress (its size is about w * h bytes).
inline std::string make_png(uint32_t w, uint32_t h, bool noise = false, uint32_t seed = 1) {
  auto be32 = [](std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
  };
  auto chunk = [&](std::string& out, const char* type, const std::string& data) {
    be32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    be32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                          static_cast<uInt>(body.size()))));
  };
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  be32(ihdr, w);
  be32(ihdr, h);
  ihdr += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit greyscale
  chunk(png, "IHDR", ihdr);
  std::string raw;
  std::mt19937 rng(seed);
  for (uint32_t y = 0; y < h; ++y) {
    raw += '\0';
    for (uint32_t x = 0; x < w; ++x) raw += static_cast<char>(noise ? rng() & 0xFF : 0x80);
  }
  uLongf len = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(len, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &len,
            reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
            noise ? 0 : 6);
  packed.resize(len);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", "");
  return png;
}

// zlib (15), raw deflate (-15) or gzip (31) form of `data`.
inline std::string deflate_as(const std::string& data, int window_bits, int level = 6) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A library in a temporary folder for importers to write into.
struct TempLibrary {
  TempDir dir;
  tessarine::Library lib;
  TempLibrary() {
    lib.root = dir.path() / "library";
    std::filesystem::create_directories(lib.root);
    lib.manifest.id = tessarine::Id::random();
  }
  std::vector<const tessarine::Board*> boards_by_created() const {
    std::vector<const tessarine::Board*> out;
    for (const auto& [id, b] : lib.boards) out.push_back(&*b);
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) {
      return a->createdAt != b->createdAt ? a->createdAt < b->createdAt : a->title < b->title;
    });
    return out;
  }
  const tessarine::Board* board_titled(const std::string& title) const {
    for (const auto& [id, b] : lib.boards)
      if (b->title == title) return &*b;
    return nullptr;
  }
  // The items of a board by `order`.
  std::vector<const tessarine::Item*> items_of(const tessarine::Id& board) const {
    std::vector<const tessarine::Item*> out;
    for (const auto& [id, i] : lib.items)
      if (i->board == board) out.push_back(&*i);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->order < b->order; });
    return out;
  }
  std::vector<std::string> tag_titles(const tessarine::Board& b,
                                      const tessarine::Item& item) const {
    std::vector<std::string> out;
    for (const auto& id : item.tagIds)
      for (const auto& t : b.tags)
        if (t.id == id) out.push_back(t.title);
    return out;
  }
};
