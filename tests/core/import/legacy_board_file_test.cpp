/*
 * Feeds moodboard files to the importer and checks what lands in a temporary library or which
 * error comes back. In most tests a JSON text, sometimes deflated with zlib, is written under the
 * source folder by import_text and read back through import_path, so file reading, unpacking,
 * parsing and row handling are exercised together. The library belongs to the fixture and
 * googletest builds a new fixture for each test, so boards add up within a test but not across
 * tests. The last test leaves files aside and calls the image text decoder directly.
 */
#include "tessarine/import/legacy_board_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/import_fixtures.hpp"
#include "tessarine/import/import_path.hpp"
#include "tessarine/import/text_util.hpp"

using namespace tessarine;
using namespace tessarine::import;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Packs three bytes into 24 bits and cuts them into four 6-bit indexes into the alphabet. "Man" is
// 0x4D616E, which splits into 19, 22, 5, 46 and gives "TWFu".
std::string b64(const std::string& bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Written as i + 2 < size because size() - 2 would wrap around for inputs shorter than two
  // bytes. After the loop zero, one or two bytes are left.
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts to uint8_t matter where char is signed: a byte such as 0x89, the first of a PNG,
    // would otherwise be sign-extended and overwrite the bits of its neighbours.
    uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += abc[(v >> s) & 63];
  }
  // One byte left: its 8 bits fill two digits, the last four bits being zero, so "M" becomes
  // "TQ==".
  if (i + 1 == bytes.size()) {
    uint32_t v = uint8_t(bytes[i]) << 16;
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    // Two bytes left: 16 bits need three digits, so "Ma" becomes "TWE=".
    uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += abc[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

class LegacyBoardFile : public ::testing::Test {
 protected:
  TempLibrary target;
  TempDir source;

  // The name matters as well as the bytes, since a board without a title is named after its file.
  // Calls that keep the default name write to the same path, so an earlier input is replaced.
  Result<ImportReport> import_text(const std::string& bytes,
                                   const std::string& name = "Trip.moodboard") {
    fs::path p = source.path() / name;
    write_file(p, bytes);
    return import_path(target.lib, p);
  }
  // Gives null unless the library holds exactly one board, so a caller that asserts on the pointer
  // also catches a missing or an extra board.
  const Board* only_board() const {
    return target.lib.boards.size() == 1 ? &*target.lib.boards.begin()->second : nullptr;
  }
};

TEST_F(LegacyBoardFile, EveryStorageFormImportsAlike) {
  json doc = {{"moodboard", {{"title", "Stored"}, {"created_at", "2024-03-05"}}},
              {"items", {{{"klass", "note"}, {"text", "hi"}, {"index", 0}}}}};
  std::string text = doc.dump();
  // The second argument follows zlib's windowBits convention: 15 writes a zlib header, -15 writes
  // bare deflate data, and 31 (15 + 16) writes a gzip header and trailer. The same JSON must be
  // recognised in each wrapping.
  const std::pair<const char*, std::string> forms[] = {
      {"plain", text},
      {"zlib", deflate_as(text, 15)},
      {"raw", deflate_as(text, -15)},
      {"gzip", deflate_as(text, 31)},
  };
  for (const auto& [name, bytes] : forms) {
    // A new library per form keeps the lookup by title from finding the board of an earlier round.
    TempLibrary fresh;
    fs::path p = source.path() / (std::string(name) + ".board");
    write_file(p, bytes);
    auto report = import_path(fresh.lib, p);
    ASSERT_TRUE(report.ok()) << name << ": " << report.error().message();
    EXPECT_EQ(report->boards, 1u) << name;
    EXPECT_EQ(report->items, 1u) << name;
    const Board* b = fresh.board_titled("Stored");
    ASSERT_TRUE(b) << name;
    // Midnight UTC on 2024-03-05 is day 19787 since 1970, and 19787 * 86400 s = 1709596800 s,
    // stored as milliseconds.
    EXPECT_EQ(b->createdAt, 1709596800000);
    EXPECT_EQ(fresh.items_of(b->id)[0]->text, "hi");
  }
}

TEST_F(LegacyBoardFile, RefusedFiles) {
  std::string gz = deflate_as(R"({"moodboard":{},"items":[]})", 31);
  // A gzip stream ends with a 4-byte CRC-32 and a 4-byte length, both little-endian. The fifth
  // byte from the end is therefore the top byte of the CRC; the deflated data and the length stay
  // intact, so nothing but the checksum can give the damage away.
  gz[gz.size() - 5] ^= 0x40;  // the checksum no longer matches
  // Valid JSON is not enough: the board must be an object and the items an array, with nothing
  // after the document. The SQLite case has the 15 visible characters but lacks the zero byte that
  // completes the 16-byte header, so it gets the ordinary moodboard error.
  const std::pair<const char*, std::string> cases[] = {
      {"bad checksum", gz},
      {"board is text", R"({"moodboard":"x","items":[]})"},
      {"items is object", R"({"moodboard":{},"items":{}})"},
      {"trailing garbage", R"({"moodboard":{},"items":[]} x)"},
      {"not json", "hello"},
      {"short sqlite head", std::string("SQLite format 3", 15)},
  };
  for (const auto& [what, bytes] : cases) {
    auto r = import_text(bytes);
    ASSERT_FALSE(r.ok()) << what;
    EXPECT_EQ(r.error().message(), "not a Tessarine moodboard file") << what;
  }
  EXPECT_TRUE(target.lib.boards.empty());
}

TEST_F(LegacyBoardFile, HugeInputsAreRefusedWithBoundedMemory) {
  // A file of 1 GB (sparse, so the test itself stays small) is refused before it is read.
  fs::path big = source.path() / "big.moodboard";
  int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  // Extending with ftruncate sets the length without writing data. The size is 2^30, four times
  // the limit of 2^28 = 268435456 bytes named in the message.
  ASSERT_EQ(::ftruncate(fd, 1ll << 30), 0);
  ::close(fd);
  auto r = import_path(target.lib, big);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(),
            "reading " + big.string() + ": the file is larger than 268435456 bytes");

  // A zlib stream that would inflate to 2 GB stops at the cap and says so.
  std::string bomb;
  {
    z_stream z{};
    // Level 9 and windowBits 15 give a tightly packed zlib stream. Its input is one block of 1 MiB
    // of spaces fed 2048 times, which makes 2 GiB without holding that much in memory.
    deflateInit2(&z, 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY);
    std::string zeros(1 << 20, ' ');
    std::string out(1 << 20, '\0');
    for (int i = 0; i < 2048; ++i) {
      z.next_in = reinterpret_cast<Bytef*>(zeros.data());
      z.avail_in = static_cast<uInt>(zeros.size());
      // A full output buffer means deflate may have more to hand out, so it is called again until
      // room is left over. By then the current input block has been consumed and next_in may be
      // reset.
      do {
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        // Z_FINISH goes with the last block alone, as it ends the stream; the calls for one block
        // must repeat the same flush value until the output is drained.
        deflate(&z, i == 2047 ? Z_FINISH : Z_NO_FLUSH);
        bomb.append(out.data(), out.size() - z.avail_out);
      } while (z.avail_out == 0);
    }
    deflateEnd(&z);
  }
  // Keeps the file far below the limit on files as stored, so the refusal that follows has to come
  // from the limit on inflated content.
  ASSERT_LT(bomb.size(), 4u << 20);
  auto b = import_text(bomb, "bomb.moodboard");
  ASSERT_FALSE(b.ok());
  EXPECT_EQ(b.error().message(),
            "not a Tessarine moodboard file: decompressed content is larger than 268435456 bytes");
}

// A board in the trash is not an error: the import succeeds with a message, and the board's item
// is left out together with it.
TEST_F(LegacyBoardFile, TrashedBoardAddsNothing) {
  auto r = import_text(R"({"moodboard":{"deleted_at":"2024-01-01"},"items":[{"text":"x"}]})");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->boards, 0u);
  EXPECT_EQ(r->messages, std::vector<std::string>{"the moodboard is in the trash, skipped"});
  EXPECT_TRUE(target.lib.boards.empty());
}

TEST_F(LegacyBoardFile, RowOrderTagsAndTitles) {
  // The rows mix numeric and text indexes, missing indexes, a value that is no object and a
  // deleted row. A row without an index takes its position after the unusable rows are dropped,
  // which gives pos3 the key 3 rather than 5.
  json doc = {
      {"moodboard", {{"title", "  "}}},
      {"items",
       {
           {{"title", "three"}, {"index", 3}, {"tags", "#Travel , food"}},
           {{"title", "one"}, {"index", "1"}, {"tags", "[\"travel\", \" #Travel\"]"}},
           {{"title", "pos2"}, {"tags_flat", "Food"}},
           "not an object",
           {{"title", "deleted"}, {"deleted_at", 1}},
           {{"title", "pos3"}},
           {{"title", "ten"}, {"index", 10}},
       }},
  };
  auto r = import_text(doc.dump(), "Trip.v1.moodboard");
  ASSERT_TRUE(r.ok()) << r.error().message();
  // Neither the deleted row nor the text among the items is reported.
  EXPECT_TRUE(r->messages.empty());
  const Board* b = only_board();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->title, "Trip.v1");  // the file name without its extension
  // Tags are collected in sorted item order and compared without case or a leading "#". "one"
  // comes first and supplies the spelling "travel"; the "#Travel" and "food" of "three" then reuse
  // existing tags.
  ASSERT_EQ(b->tags.size(), 2u);
  EXPECT_EQ(b->tags[0].title, "travel");
  EXPECT_EQ(b->tags[1].title, "Food");  // pos2 (key 2) names it before three (key 3)
  auto items = target.items_of(b->id);
  std::vector<std::string> titles;
  for (auto* i : items) titles.push_back(i->title);
  // Keys: three 3, one 1, pos2 2 (its position), pos3 3 (after three, kept order), ten 10.
  EXPECT_EQ(titles, (std::vector<std::string>{"one", "pos2", "three", "pos3", "ten"}));
  EXPECT_EQ(items[0]->order, 0.0);
  // Sort keys are replaced by consecutive positions, so the key 10 ends up as order 4.
  EXPECT_EQ(items[4]->order, 4.0);
  EXPECT_EQ(target.tag_titles(*b, *items[0]), std::vector<std::string>{"travel"});
  EXPECT_EQ(target.tag_titles(*b, *items[2]), (std::vector<std::string>{"travel", "Food"}));
  EXPECT_EQ(target.tag_titles(*b, *items[1]), std::vector<std::string>{"Food"});
}

TEST_F(LegacyBoardFile, FallbackTitles) {
  // The bytes FF FE are not valid UTF-8 and cannot serve as a title, so the fixed name "Imported"
  // is used. In the second call the leading dot does not start an extension, so ".hidden" stays
  // whole.
  ASSERT_TRUE(import_text(R"({"moodboard":{},"items":[]})", "\xff\xfe.moodboard").ok());
  ASSERT_TRUE(import_text(R"({"moodboard":{},"items":[]})", ".hidden").ok());
  EXPECT_NE(target.board_titled("Imported"), nullptr);
  EXPECT_NE(target.board_titled(".hidden"), nullptr);
}

TEST_F(LegacyBoardFile, Pictures) {
  std::string png = make_png(6, 4);
  std::string wrapped = b64(png);
  // Breaks the text into lines of 60 characters. The step is 61 because each inserted newline
  // shifts the rest by one: breaks land at 60, 121, 182.
  for (size_t at = 60; at < wrapped.size(); at += 61) wrapped.insert(at, "\n");
  std::string unpadded = b64(make_png(5, 5));
  while (!unpadded.empty() && unpadded.back() == '=') unpadded.pop_back();
  // The first picture is PNG data labelled as JPEG in two places, yet must load. The others cover
  // missing padding, a blank "full" that gives way to "thumb", text that is not base64, a bookmark
  // without a picture, base64 that decodes to no picture, and a note that carries one.
  json doc = {
      {"moodboard", {{"title", "P"}}},
      {"items",
       {
           {{"klass", "image"},
            {"title", "lines"},
            {"format", "jpg"},
            {"full", "data:image/jpeg;base64," + wrapped}},
           {{"klass", "image"}, {"title", "nopad"}, {"full", unpadded}},
           {{"klass", "image"},
            {"title", "thumb"},
            {"full", "   "},
            {"thumb", b64(make_png(2, 2))}},
           {{"klass", "image"}, {"title", "broken"}, {"full", "!!!not base64"}},
           {{"klass", "bookmark"}, {"title", "bm"}},
           {{"klass", "image"},
            {"title", "junk"},
            {"format", "txt"},
            {"full", b64("plain text, no picture")}},
           {{"klass", "note"}, {"title", "note"}, {"full", b64(png)}},
       }},
  };
  auto r = import_text(doc.dump());
  ASSERT_TRUE(r.ok()) << r.error().message();
  // "broken" accounts for two messages, one for the bad data and one for ending up without an
  // image, and "junk" for the third. The bookmark without a picture stays silent.
  ASSERT_EQ(r->messages.size(), 3u);
  // Compared as a prefix, since the decoder's own reason follows in the parentheses.
  EXPECT_EQ(r->messages[0].rfind("item \"broken\": bad full image data (", 0), 0u)
      << r->messages[0];
  EXPECT_EQ(r->messages[1], "item \"broken\": the file has no image for it");
  EXPECT_EQ(r->messages[2], "item \"junk\": image could not be imported");
  // A failed picture does not cost the item: all seven rows are imported.
  EXPECT_EQ(r->items, 7u);
  auto items = target.items_of(only_board()->id);
  // The pictures were made with different widths, so a width tells which source was used, and 0
  // stands for an item without a picture.
  auto width = [&](size_t i) { return items[i]->asset ? items[i]->asset->width : 0u; };
  EXPECT_EQ(width(0), 6u);
  EXPECT_EQ(width(1), 5u);
  EXPECT_EQ(width(2), 2u);
  EXPECT_EQ(width(3), 0u);
  EXPECT_EQ(width(4), 0u);
  EXPECT_EQ(width(5), 0u);
  EXPECT_EQ(width(6), 0u);  // notes take no picture
}

// The decoder has two levels of result. An empty optional means there was nothing to decode (null
// pointer, not a string, blank text), while a present but failed result means there was text that
// is not base64. The double dereference takes off both.
TEST(DecodeDataUrl, Forms) {
  auto decode = [](const json& v) { return decode_data_url_image(&v); };
  EXPECT_FALSE(decode_data_url_image(nullptr).has_value());
  EXPECT_FALSE(decode(json(5)).has_value());
  EXPECT_FALSE(decode(json(" \n ")).has_value());
  EXPECT_EQ(**decode(json("data:image/png;base64,TWFu")), "Man");
  // The literal is split because a hex escape runs on as long as hex digits follow, and the F of
  // "Fu" would be read as part of \x83.
  EXPECT_EQ(**decode(json(" TW\xE2\x80\x83"
                          "Fu ")),
            "Man");  // an em space inside
  EXPECT_EQ(**decode(json("TWE")), "Ma");
  EXPECT_EQ(**decode(json("TWE==")), "Ma");  // wrong padding is dropped and tried again
  // A single base64 digit carries 6 bits, too few for one byte, so it fails with or without
  // padding.
  EXPECT_FALSE(decode(json("data:;base64,T"))->ok());
  EXPECT_FALSE(decode(json("data:image/png,TWFu"))->ok());  // no ";base64,": all of it is payload
}

}  // namespace
