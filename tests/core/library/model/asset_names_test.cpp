// An asset's file name and media type give back exactly the texts they were given, compact or
// not, through copies and through the item file.
#include <gtest/gtest.h>

#include "tessarine/library/format/record_json.hpp"
#include "tessarine/library/format/record_reader.hpp"
#include "tessarine/library/model/asset_file_name.hpp"
#include "tessarine/library/model/media_type.hpp"
#include "tessarine/library/model/model.hpp"
#include "tessarine/library/store/sniff.hpp"

using namespace tessarine;

namespace {

// This must stay above the table of names, which is built from it at start-up in order of
// definition.
const std::string kId = "0f8fad5b-d9cb-469f-a165-70867728950e";

// The flag is what is_compact() has to report for the name; the text must come back exactly in
// either case.
struct NameCase {
  std::string name;
  bool compact;
};

// A compact name is the lower-case hyphenated id, optionally a hyphen with six lower-case hex
// digits, and a known extension. The other rows mostly miss this by one detail, such as five or
// seven digits, or .jpeg in place of .jpg.
const NameCase kNames[] = {
    {kId + "-a1b2c3.jpg", true},
    {kId + "-000000.pdf", true},
    {kId + "-ffffff.svg", true},
    {kId + ".png", true},
    {kId + ".heic", true},
    {"", false},
    {"0F8FAD5B-D9CB-469F-A165-70867728950E-a1b2c3.jpg", false},  // upper-case id
    {"{" + kId + "}-a1b2c3.jpg", false},
    {"0f8fad5bd9cb469fa16570867728950e-a1b2c3.jpg", false},  // id without hyphens
    {kId + "-A1B2C3.jpg", false},
    {kId + "-a1b2c.jpg", false},
    {kId + "-a1b2c3d.jpg", false},
    {kId + "-a1b2c3.jpeg", false},
    {kId + "-a1b2c3.JPG", false},
    {kId + "-a1b2c3.", false},
    {kId + "-a1b2c3", false},
    {kId + "-a1b2c3.jpg.exe", false},
    {kId, false},
    {kId + "x.jpg", false},
    {"photo.jpg", false},
    {"../../escape.jpg", false},
    {"a/" + kId + ".jpg", false},
    {std::string("nul\0byte.png", 12), false},
    {std::string(300, 'x') + ".png", false},
};

// An empty type counts as known, whereas an empty file name is not compact. Case and a trailing
// space matter.
const struct {
  const char* type;
  bool known;
} kTypes[] = {
    {"", true},
    {"image/jpeg", true},
    {"image/svg+xml", true},
    {"application/pdf", true},
    {"IMAGE/JPEG", false},
    {"image/jpeg ", false},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", false},
    {"\"quoted\"\n", false},
};

// Plain strings convert to both parameter types, so the last test can pass table entries directly.
Item item_with(const AssetFileName& file, const MediaType& mime) {
  Item it;
  it.id = *Id::parse(kId);
  it.kind = ItemKind::Image;
  it.asset = Asset{file, mime, 1, 1, 1, {}, 0, false};
  return it;
}

}  // namespace

TEST(AssetNames, FileNamesComeBackExactly) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.name);
    const AssetFileName name(c.name);
    EXPECT_EQ(name.is_compact(), c.compact);
    EXPECT_EQ(name.str(), c.name);
    EXPECT_EQ(name.empty(), c.name.empty());
    AssetFileName copy = name;
    EXPECT_EQ(copy.str(), c.name);
    AssetFileName moved = std::move(copy);
    EXPECT_EQ(moved.str(), c.name);
    // Starting from a name that is not compact makes the assignment replace one form by the other
    // for the compact rows.
    AssetFileName assigned("photo.jpg");
    assigned = moved;
    EXPECT_TRUE(assigned == name);
    // Comparing all pairs shows that equality follows the text: the upper-case and the lower-case
    // spelling of one id remain different names.
    for (const NameCase& other : kNames)
      EXPECT_EQ(name == AssetFileName(other.name), c.name == other.name) << other.name;
  }
}

TEST(AssetNames, MediaTypesComeBackExactly) {
  for (const auto& c : kTypes) {
    SCOPED_TRACE(c.type);
    const MediaType type(c.type);
    EXPECT_EQ(type.is_known(), c.known);
    EXPECT_EQ(type.str(), c.type);
    MediaType copy = type;
    MediaType moved = std::move(copy);
    MediaType assigned("text/plain");
    assigned = moved;
    EXPECT_EQ(assigned.str(), c.type);
    EXPECT_TRUE(assigned == type);
    // One side is made a std::string because comparing two character pointers would compare
    // addresses.
    for (const auto& other : kTypes)
      EXPECT_EQ(type == MediaType(other.type), std::string(c.type) == other.type) << other.type;
  }
}

TEST(AssetNames, WhatTheProgramGivesTheFilesItAddsIsKeptCompact) {
  std::vector<store::AssetKind> kinds;
  // Each extension must be one the store knows, since the result is dereferenced unchecked.
  for (const char* extension :
       {"jpg", "jpeg", "png", "gif", "webp", "tif", "tiff", "bmp", "heic", "heif", "avif", "svg"})
    kinds.push_back(*store::mime_for_extension(extension));
  kinds.push_back(*store::sniff_pdf({}, "pdf"));
  for (const store::AssetKind& kind : kinds) {
    SCOPED_TRACE(std::string(kind.mime));
    EXPECT_TRUE(MediaType(kind.mime).is_known());
    // The extension comes from the returned kind, not from the list above. As a .jpeg name is not
    // compact, the entry "jpeg" passes only if its kind supplies another spelling.
    EXPECT_TRUE(AssetFileName(kId + "-a1b2c3." + std::string(kind.extension)).is_compact());
  }
}

TEST(AssetNames, AnItemFileIsWrittenBackAsItWasRead) {
  for (const NameCase& c : kNames) {
    for (const auto& t : kTypes) {
      SCOPED_TRACE(c.name + " / " + t.type);
      // Pairing every name with every type also sends NUL bytes, quotes and newlines through the
      // escapes of the writer and back.
      const std::string written = format::item_json(item_with(c.name, t.type));
      auto read = format::parse_item(written);
      ASSERT_TRUE(read) << read.error().message();
      ASSERT_TRUE(read->asset);
      EXPECT_EQ(read->asset->file.str(), c.name);
      EXPECT_EQ(read->asset->mime.str(), t.type);
      // The second writing must match the first byte for byte, so reading may not normalize a name
      // or a type.
      EXPECT_EQ(format::item_json(*read), written);
    }
  }
}
