// Exact bytes of the files the program writes.
#include "tessarine/library/format/record_json.hpp"

#include <gtest/gtest.h>

using namespace tessarine;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid id.
Id id(const char* text) { return *Id::parse(text); }

// These are in the lower-case hyphenated form that the writer emits, which lets the expected texts
// repeat them literally.
const char* kA = "0f8fad5b-d9cb-469f-a165-70867728950e";
const char* kB = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
const char* kC = "16fd2706-8baf-433b-82eb-8c7fada847da";

// Fields not set here keep their defaults, and the tests build on that to see which keys are left
// out. The two times differ by one, so swapping them in the output would show.
Item bare_item() {
  Item it;
  it.id = id(kA);
  it.board = id(kB);
  it.kind = ItemKind::Note;
  it.createdAt = 1700000000000;
  it.updatedAt = 1700000000001;
  return it;
}

}  // namespace

TEST(RecordJson, Manifest) {
  LibraryManifest m{2, id(kA), 1700000000000};
  EXPECT_EQ(format::manifest_json(m),
            "{\n"
            "  \"schemaVersion\": 2,\n"
            "  \"id\": \"0f8fad5b-d9cb-469f-a165-70867728950e\",\n"
            "  \"createdAt\": 1700000000000\n"
            "}");
}

// The title and the order are written even at their default values, while the tag list, the asset,
// the canvas and the deletion mark disappear. The board is set on the item but has no key in the
// output.
TEST(RecordJson, BareItemHasOnlyTheAlwaysWrittenKeys) {
  // The whole text is compared, so a changed key order, indent or line break fails just like a
  // changed value.
  EXPECT_EQ(format::item_json(bare_item()),
            "{\n"
            "  \"id\": \"0f8fad5b-d9cb-469f-a165-70867728950e\",\n"
            "  \"kind\": \"note\",\n"
            "  \"title\": \"\",\n"
            "  \"order\": 0.0,\n"
            "  \"createdAt\": 1700000000000,\n"
            "  \"updatedAt\": 1700000000001\n"
            "}");
}

TEST(RecordJson, FullItem) {
  // The order of the assignments below has no effect on the output: the writer has its own key
  // order, with the times after the asset and the canvas last.
  Item it = bare_item();
  it.kind = ItemKind::Image;
  it.title = "Sky \"blue\"";
  // The newline and the tab must come out as two-character escapes, keeping the string on one line
  // of the file.
  it.text = "# Notes\n\tindented";
  it.brief = "brief";
  it.url = "https://example.com/a/b";
  it.order = -2.5;
  // The ids are deliberately not in sorted order, 7c before 16, and the output keeps them as
  // given.
  it.tagIds = {id(kB), id(kC)};
  // The values are positional: file, mime, width, height, bytes, colors, pages and screenshot. The
  // byte count is larger than 32 bits can hold, and the zero width is still written.
  it.asset = Asset{"0f8fad5b-abc123.jpg", "image/jpeg",         0, 480,
                   123456789012,          {"FF0000", "00FF00"}, 3, true};
  it.deletedAt = 1700000000002;
  it.trashedWithBoard = true;
  // The coordinates are 32-bit floats, so 0.1f has to appear as 0.1 and not with the digits of its
  // double value. The last member is an integer and gets no decimal point.
  it.canvas = CanvasRect{10.5f, -20.0f, 300.0f, 0.1f, 7};
  EXPECT_EQ(format::item_json(it),
            "{\n"
            "  \"id\": \"0f8fad5b-d9cb-469f-a165-70867728950e\",\n"
            "  \"kind\": \"image\",\n"
            "  \"title\": \"Sky \\\"blue\\\"\",\n"
            "  \"text\": \"# Notes\\n\\tindented\",\n"
            "  \"brief\": \"brief\",\n"
            "  \"url\": \"https://example.com/a/b\",\n"
            "  \"order\": -2.5,\n"
            "  \"tagIds\": [\n"
            "    \"7c9e6679-7425-40de-944b-e07fc1f90ae7\",\n"
            "    \"16fd2706-8baf-433b-82eb-8c7fada847da\"\n"
            "  ],\n"
            "  \"asset\": {\n"
            "    \"file\": \"0f8fad5b-abc123.jpg\",\n"
            "    \"mime\": \"image/jpeg\",\n"
            "    \"width\": 0,\n"
            "    \"height\": 480,\n"
            "    \"bytes\": 123456789012,\n"
            "    \"colors\": [\n"
            "      \"FF0000\",\n"
            "      \"00FF00\"\n"
            "    ],\n"
            "    \"pages\": 3,\n"
            "    \"screenshot\": true\n"
            "  },\n"
            "  \"createdAt\": 1700000000000,\n"
            "  \"updatedAt\": 1700000000001,\n"
            "  \"deletedAt\": 1700000000002,\n"
            "  \"trashedWithBoard\": true,\n"
            "  \"canvas\": {\n"
            "    \"x\": 10.5,\n"
            "    \"y\": -20.0,\n"
            "    \"w\": 300.0,\n"
            "    \"h\": 0.1,\n"
            "    \"z\": 7\n"
            "  }\n"
            "}");
}

TEST(RecordJson, AssetWithoutPagesScreenshotOrColors) {
  Item it = bare_item();
  // Width, height and bytes are written even when they are zero. An empty color list, zero pages
  // and a false screenshot flag each drop their key.
  it.asset = Asset{"f.pdf", "application/pdf", 0, 0, 0, {}, 0, false};
  EXPECT_EQ(format::item_json(it),
            "{\n"
            "  \"id\": \"0f8fad5b-d9cb-469f-a165-70867728950e\",\n"
            "  \"kind\": \"note\",\n"
            "  \"title\": \"\",\n"
            "  \"order\": 0.0,\n"
            "  \"asset\": {\n"
            "    \"file\": \"f.pdf\",\n"
            "    \"mime\": \"application/pdf\",\n"
            "    \"width\": 0,\n"
            "    \"height\": 0,\n"
            "    \"bytes\": 0\n"
            "  },\n"
            "  \"createdAt\": 1700000000000,\n"
            "  \"updatedAt\": 1700000000001\n"
            "}");
}

TEST(RecordJson, GridBoardWithoutTags) {
  // A board writes its favorite flag and its tag list even when they are false and empty, unlike
  // an item, which drops an empty tag list. The default layout and an unset emoji have no key.
  Board b;
  b.id = id(kB);
  b.title = "Moods";
  b.createdAt = 5;
  b.updatedAt = 6;
  EXPECT_EQ(format::board_json(b),
            "{\n"
            "  \"id\": \"7c9e6679-7425-40de-944b-e07fc1f90ae7\",\n"
            "  \"title\": \"Moods\",\n"
            "  \"favorite\": false,\n"
            "  \"createdAt\": 5,\n"
            "  \"updatedAt\": 6,\n"
            "  \"tags\": []\n"
            "}");
}

TEST(RecordJson, CanvasBoardWithEmptyEmojiTagsAndDeletion) {
  Board b;
  b.id = id(kB);
  b.title = "";
  // An empty emoji is a set value and is written as "", which keeps it apart from an emoji that
  // was never set.
  b.emoji = "";
  b.favorite = true;
  b.createdAt = 5;
  b.updatedAt = 6;
  b.deletedAt = 7;
  // Tags keep the order of the vector and are not sorted by id. The order value 1e16 takes the
  // exponent form here as well.
  b.tags = {Tag{id(kC), "warm", "FF8800", 1.0}, Tag{id(kA), "cold", "0088FF", 1e16}};
  b.layout = BoardLayout::Canvas;
  EXPECT_EQ(format::board_json(b),
            "{\n"
            "  \"id\": \"7c9e6679-7425-40de-944b-e07fc1f90ae7\",\n"
            "  \"title\": \"\",\n"
            "  \"emoji\": \"\",\n"
            "  \"favorite\": true,\n"
            "  \"createdAt\": 5,\n"
            "  \"updatedAt\": 6,\n"
            "  \"deletedAt\": 7,\n"
            "  \"tags\": [\n"
            "    {\n"
            "      \"id\": \"16fd2706-8baf-433b-82eb-8c7fada847da\",\n"
            "      \"title\": \"warm\",\n"
            "      \"color\": \"FF8800\",\n"
            "      \"order\": 1.0\n"
            "    },\n"
            "    {\n"
            "      \"id\": \"0f8fad5b-d9cb-469f-a165-70867728950e\",\n"
            "      \"title\": \"cold\",\n"
            "      \"color\": \"0088FF\",\n"
            "      \"order\": 1e16\n"
            "    }\n"
            "  ],\n"
            "  \"layout\": \"canvas\"\n"
            "}");
}

TEST(RecordJson, CompactObjectsForEmbedding) {
  format::JsonWriter w(format::JsonWriter::Style::Compact);
  // The caller supplies the writer, so the layout is the caller's choice, and the object can be
  // placed inside a larger document. Keys and their order match the indented form.
  format::write_item_object(w, bare_item());
  EXPECT_EQ(w.text(),
            "{\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"kind\":\"note\",\"title\":\"\","
            "\"order\":0.0,\"createdAt\":1700000000000,\"updatedAt\":1700000000001}");
}
