/*
 * Feeds small moodboard.json documents to import_doc_folder and compares the report, the error
 * text and the stored boards, tags and items with exact values. The DocFolder fixture gives each
 * test its own library and source folder; a test puts its assets in place first, then run() writes
 * the document and imports it. Refused documents come back as an error, while faults in single
 * tags, items or assets leave the import successful and show up as report messages in document
 * order. Later checks read the result through the library, mostly with only_board() and
 * items_of(). Several runs within one test share the same target library, so boards from an
 * earlier success would still be there.
 */
#include "tessarine/import/doc_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/import_fixtures.hpp"
#include "tessarine/base/clock.hpp"
#include "tessarine/import/doc_record.hpp"
#include "tessarine/import/import_path.hpp"
#include "tessarine/import/source_files.hpp"

using namespace tessarine;
using namespace tessarine::import;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The order of the members matters: folder is built from source.path(), and members are
// initialised in the order they are declared, so source has to stand above it.
class DocFolder : public ::testing::Test {
 protected:
  TempLibrary target;
  TempDir source;
  fs::path folder = source.path() / "Board";

  // Replaces the document left by an earlier call in the same test but keeps target and the asset
  // files, which is why assets can be written before it is called.
  Result<ImportReport> run(const std::string& doc) {
    write_file(folder / "moodboard.json", doc);
    return import_doc_folder(target.lib, folder);
  }
  // Gives nullptr for an empty library as well as for two or more boards, so a non-null result
  // also proves that the import made exactly one. The size is tested first because begin() of an
  // empty map must not be dereferenced.
  const Board* only_board() const {
    return target.lib.boards.size() == 1 ? &*target.lib.boards.begin()->second : nullptr;
  }
};

// An absent, null or 1 version is accepted. Other integers are read and then refused by value,
// while 1.0 and "1" already fail as values of the wrong type, so their message names the type and
// not the version.
TEST_F(DocFolder, SchemaVersions) {
  for (const char* v : {"", R"("schemaVersion": null,)", R"("schemaVersion": 1,)"}) {
    // A new library for each round keeps the three accepted documents apart and leaves target
    // empty for the refusals below.
    TempLibrary fresh;
    write_file(folder / "moodboard.json", std::string("{") + v + R"("moodboard": {}})");
    auto r = import_doc_folder(fresh.lib, folder);
    EXPECT_TRUE(r.ok()) << v;
  }
  auto two = run(R"({"schemaVersion": 2, "moodboard": {}})");
  ASSERT_FALSE(two.ok());
  EXPECT_EQ(two.error().message(), "unsupported moodboard schemaVersion 2");
  auto neg = run(R"({"schemaVersion": -3, "moodboard": {}})");
  ASSERT_FALSE(neg.ok());
  EXPECT_EQ(neg.error().message(), "unsupported moodboard schemaVersion -3");
  const fs::path file = folder / "moodboard.json";
  // Each pair is a document and the reason expected after the common prefix. Null is not the same
  // as absent here: tags may be left out, but null tags are an error. A document may also be an
  // array of up to four values in field order, so [1] is too short because it has no moodboard,
  // and five values are too many.
  const std::pair<const char*, const char*> refused[] = {
      {R"({"schemaVersion": 1.0, "moodboard": {}})",
       "invalid type: floating point `1.0`, expected i64"},
      {R"({"schemaVersion": "1", "moodboard": {}})", "invalid type: string \"1\", expected i64"},
      {R"({"tags": []})", "missing field `moodboard`"},
      {R"({"moodboard": null})", "invalid type: null, expected struct DocBoard"},
      {R"({"moodboard": {}, "tags": null})", "invalid type: null, expected a sequence"},
      {R"({"moodboard": {"favorite": "yes"}})", "invalid type: string \"yes\", expected a boolean"},
      {R"({"moodboard": {"title": 1, "x": 2}})", "invalid type: integer `1`, expected a string"},
      {R"({"moodboard": {}, "moodboard": {}})", "duplicate field `moodboard`"},
      {R"({"moodboard": {"title": "a", "title": "b"}})", "duplicate field `title`"},
      {R"([1])", "invalid length 1, expected struct Doc with 4 elements"},
      {R"([null, {}, [], [], 5])", "invalid length 5, expected fewer elements in array"},
      {R"("text")", "invalid type: string \"text\", expected struct Doc"},
  };
  for (const auto& [doc, why] : refused) {
    auto r = run(doc);
    ASSERT_FALSE(r.ok()) << doc;
    EXPECT_EQ(r.error().message(), file.string() + " is not a Tessarine moodboard: " + why) << doc;
  }
  // Unknown keys, even repeated, are ignored; so are the board's when written positionally.
  EXPECT_TRUE(run(R"({"x": 1, "x": 2, "moodboard": ["T", true]})").ok());
  // The positional board ["T", true] gives the title first and favorite second.
  EXPECT_TRUE(target.board_titled("T")->favorite);
}

TEST_F(DocFolder, EmptyBoardGetsDefaults) {
  // Taken before the import, so it is a lower bound for a createdAt filled in from the clock.
  // updatedAt is compared for equality instead, since a second clock reading could differ by a
  // millisecond.
  int64_t before = now_ms();
  auto r = run(R"({"moodboard": {}})");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->boards, 1u);
  EXPECT_EQ(r->items, 0u);
  EXPECT_TRUE(r->messages.empty());
  const Board* b = only_board();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->title, "Imported");
  EXPECT_GE(b->createdAt, before);
  EXPECT_EQ(b->updatedAt, b->createdAt);
  EXPECT_FALSE(b->favorite);
}

TEST_F(DocFolder, BoardFields) {
  // Numbers count seconds from the start of 2001 UTC, so 0 becomes 978307200 seconds since 1970,
  // stored as milliseconds. A date alone means midnight UTC. Null for favorite or deletedAt acts
  // as if the field were absent, and the title keeps its outer blanks.
  ASSERT_TRUE(run(R"({"moodboard": {"title": " Keep ", "favorite": null, "createdAt": 0,
                      "updatedAt": "2024-03-05", "deletedAt": null}})")
                  .ok());
  const Board* b = only_board();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->title, " Keep ");
  EXPECT_EQ(b->createdAt, 978307200000);
  EXPECT_EQ(b->updatedAt, 1709596800000);
  EXPECT_FALSE(b->favorite);
}

TEST_F(DocFolder, TrashedBoardsAreLeftOut) {
  // These values are all falsy in many languages, yet each one marks the board as trashed: what
  // counts is that deletedAt is not null, not what it says. Skipping the board is still a success,
  // with zero boards and one message.
  for (const char* del : {"0", "false", "\"\""}) {
    auto r = run(std::string(R"({"moodboard": {"deletedAt": )") + del + "}}");
    ASSERT_TRUE(r.ok()) << del;
    EXPECT_EQ(r->boards, 0u);
    EXPECT_EQ(r->messages,
              std::vector<std::string>{folder.string() + ": board is in the trash, skipped"});
  }
  EXPECT_TRUE(target.lib.boards.empty());
}

TEST_F(DocFolder, Tags) {
  // Entry numbers in messages count from 0 over the whole array, so 5 is #0, the null title is #6
  // and the four-element array is #7. The blank title of t-d, #5, drops that tag without a
  // message. A tag without sortOrder sorts as 0, which puts "None" between -0.0 and 1.
  auto r = run(R"({"moodboard": {}, "tags": [
      5,
      {"id": "T-A", "title": "Two", "sortOrder": 2},
      {"id": "t-b", "title": "None"},
      {"id": "t-c", "title": "One", "sortOrder": 1},
      {"id": "t-a", "title": "Later", "sortOrder": 3},
      {"id": "t-d", "title": "  "},
      {"id": "t-e", "title": null},
      ["t-f", "Pos", -1, "extra"],
      ["t-g", "Positional", -0.0]
    ], "items": [
      {"tagIds": ["T-A", "t-a", "t-b", "t-d", "nope", "t-g"]}
    ]})");
  ASSERT_TRUE(r.ok()) << r.error().message();
  ASSERT_EQ(r->messages.size(), 3u);
  EXPECT_EQ(r->messages[0], "tag #0 skipped: invalid type: integer `5`, expected struct DocTag");
  EXPECT_EQ(r->messages[1], "tag #6 skipped: invalid type: null, expected a string");
  EXPECT_EQ(r->messages[2], "tag #7 skipped: invalid length 4, expected fewer elements in array");
  const Board* b = only_board();
  std::vector<std::string> titles, colors;
  // The comma joins both calls into one loop body, so titles and colors stay parallel.
  for (const auto& t : b->tags) titles.push_back(t.title), colors.push_back(t.color);
  // -0 sorts before 0 in the total order of floats; equal keys keep document order.
  EXPECT_EQ(titles, (std::vector<std::string>{"Positional", "None", "One", "Two", "Later"}));
  // Index 0 is "Positional", the last entry of the document but the first after sorting.
  EXPECT_EQ(colors[0], "E8C547");
  // The item names six tags and keeps three: the second spelling of the same id adds no duplicate,
  // and the order is that of tagIds, not that of the board's sorted tags.
  auto items = target.items_of(b->id);
  ASSERT_EQ(items.size(), 1u);
  // "T-A" and "t-a" both map to the later tag; a blank tag and an unknown id give nothing.
  EXPECT_EQ(target.tag_titles(*b, *items[0]),
            (std::vector<std::string>{"Later", "None", "Positional"}));
}

TEST_F(DocFolder, Items) {
  int64_t before = now_ms();
  write_file(folder / "assets" / "pic.png", make_png(3, 2));
  // Thirteen entries give nine items. Entries 0, 11 and 12 have the wrong type and are skipped
  // with a message, and the trashed entry 2 is dropped silently. A bad or missing asset costs an
  // image only its asset, so entries 5 to 10 still become items.
  auto r = run(R"({"moodboard": {"createdAt": 5}, "items": [
      7,
      {"kind": "bookmark", "title": " ", "urlTitle": "Page", "url": " u "},
      {"kind": "note", "title": " ", "urlTitle": "Page", "deletedAt": "2024-01-01"},
      {"kind": "Image", "urlTitle": "Page", "createdAt": 726710400},
      {"kind": "image", "assetFilename": "pic.png", "sortOrder": -5, "createdAt": "726710400"},
      {"kind": "image", "title": "a", "assetFilename": "sub/a.png"},
      {"kind": "image", "title": "b", "assetFilename": "../a.png"},
      {"kind": "image", "title": "c", "assetFilename": "."},
      {"kind": "image", "title": "d", "assetFilename": ""},
      {"kind": "image", "title": "e", "assetFilename": "gone.png"},
      {"kind": "image", "title": "f", "assetFilename": "x/\"\\\n"},
      {"kind": "document", "title": "g", "tagIds": null},
      {"title": "h", "sortOrder": "1"}
    ]})");
  ASSERT_TRUE(r.ok()) << r.error().message();
  // In the name of "f" the JSON escapes decode to a quote, a backslash and a line feed; the
  // message escapes them again, so it stays on one line.
  std::vector<std::string> expected = {
      "item #0 skipped: invalid type: integer `7`, expected struct DocItem",
      "item \"a\": bad asset name \"sub/a.png\"",
      "item \"b\": bad asset name \"../a.png\"",
      "item \"c\": bad asset name \".\"",
      "item \"d\": bad asset name \"\"",
      "item \"e\": asset gone.png is missing",
      "item \"f\": bad asset name \"x/\\\"\\\\\\n\"",
      "item #11 skipped: invalid type: null, expected a sequence",
      "item #12 skipped: invalid type: string \"1\", expected f64",
  };
  EXPECT_EQ(r->messages, expected);
  EXPECT_EQ(r->items, 9u);
  auto items = target.items_of(only_board()->id);
  ASSERT_EQ(items.size(), 9u);
  // sortOrder -5 first, then by entry number.
  EXPECT_EQ(items[0]->kind, ItemKind::Image);
  ASSERT_TRUE(items[0]->asset.has_value());
  // The width is read from the picture itself, which make_png(3, 2) made three pixels wide.
  EXPECT_EQ(items[0]->asset->width, 3u);
  EXPECT_EQ(items[0]->createdAt, 726710400000);  // a text of digits: seconds since 1970
  EXPECT_EQ(items[1]->kind, ItemKind::Bookmark);
  // A blank title on a bookmark falls back to urlTitle, while the url keeps its blanks.
  EXPECT_EQ(items[1]->title, "Page");
  EXPECT_EQ(items[1]->url, " u ");
  // Without a sortOrder the entry number is used, and this bookmark is entry 1.
  EXPECT_EQ(items[1]->order, 1.0);
  EXPECT_GE(items[1]->createdAt, before);  // the import time, not the board's
  // The kind is matched with its case, so "Image" is not an image and the entry becomes a note. A
  // note does not borrow urlTitle, which leaves its title empty.
  EXPECT_EQ(items[2]->kind, ItemKind::Note);
  EXPECT_EQ(items[2]->title, "");
  EXPECT_EQ(items[2]->order, 3.0);  // the trashed entry still counts
  // The same digits as above, but as a JSON number, count from 2001: 726710400 + 978307200 =
  // 1705017600 seconds.
  EXPECT_EQ(items[2]->createdAt, 1705017600000);
  EXPECT_EQ(items[2]->updatedAt, items[2]->createdAt);
  for (size_t i = 3; i < items.size(); ++i) EXPECT_FALSE(items[i]->asset.has_value());
}

TEST_F(DocFolder, AssetLinksLeadingOutsideAreRefused) {
  write_file(source.path() / "outside.png", make_png(4, 4));
  // create_symlink does not make parent folders, so assets has to exist before the links.
  fs::create_directories(folder / "assets");
  fs::create_symlink(source.path() / "outside.png", folder / "assets" / "link.png");
  // A relative link is resolved from the folder that holds it, so two steps up from Board/assets
  // lead to the same outside.png as the absolute link.
  fs::create_symlink("../../outside.png", folder / "assets" / "rel.png");
  write_file(folder / "assets" / "inside.png", make_png(2, 2));
  fs::create_symlink("inside.png", folder / "assets" / "ok.png");
  auto r = run(R"({"moodboard": {}, "items": [
      {"kind": "image", "title": "a", "assetFilename": "link.png"},
      {"kind": "image", "title": "b", "assetFilename": "rel.png"},
      {"kind": "image", "title": "c", "assetFilename": "ok.png"},
      {"kind": "image", "title": "d", "assetFilename": "/abs/x.png"}
    ]})");
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->messages.size(), 3u);
  // rfind with position 0 can match only at the start, which makes this a prefix test; the rest of
  // the message is left open.
  EXPECT_EQ(r->messages[0].rfind("item \"a\": asset link.png lies outside ", 0), 0u)
      << r->messages[0];
  EXPECT_EQ(r->messages[1].rfind("item \"b\": asset rel.png lies outside ", 0), 0u)
      << r->messages[1];
  EXPECT_EQ(r->messages[2], "item \"d\": bad asset name \"/abs/x.png\"");
  auto items = target.items_of(only_board()->id);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_FALSE(items[0]->asset.has_value());
  EXPECT_FALSE(items[1]->asset.has_value());
  ASSERT_TRUE(items[2]->asset.has_value());
  // A width of 2 shows that ok.png was followed to inside.png: links are accepted as long as their
  // target stays within the folder.
  EXPECT_EQ(items[2]->asset->width, 2u);
}

// Files are checked before a byte is copied: a file that is a picture by its name only, or that
// is larger than the import cap, stays out; a sparse picture or document is copied with its
// holes, costing the library what it holds, not its length.
TEST_F(DocFolder, SourceFilesAreCheckedBeforeTheyAreCopied) {
  const fs::path assets = folder / "assets";
  // Writes head, stretches the file with a hole, then appends tail so that the total is exactly
  // length. For holes.pdf the file is first resized to 67108864 - 7 bytes, and the seven bytes of
  // the tail bring it to 64 MiB. The stream has to append, because opening it for plain output
  // would truncate the file.
  auto sparse = [&](const char* name, const std::string& head, uint64_t length,
                    const std::string& tail = "") {
    write_file(assets / name, head);
    fs::resize_file(assets / name, length - tail.size());
    if (!tail.empty()) {
      std::ofstream out(assets / name, std::ios::binary | std::ios::app);
      out << tail;
    }
  };
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  sparse("zeros.png", "", 64 * kMiB);
  // It begins as a valid picture and is one byte over the cap, so only its size can be the reason
  // for the refusal.
  sparse("big.png", make_png(4, 4), kMaxImportedAssetBytes + 1);
  sparse("holes.pdf", "%PDF-1.4\n", 64 * kMiB, "\n%%EOF\n");
  write_file(assets / "text.jpg", "just some words, not a picture");
  write_file(assets / "ok.png", make_png(3, 2));
  auto r = run(R"({"moodboard": {}, "items": [
      {"kind": "image", "title": "zeros", "assetFilename": "zeros.png"},
      {"kind": "image", "title": "big", "assetFilename": "big.png"},
      {"kind": "image", "title": "text", "assetFilename": "text.jpg"},
      {"kind": "image", "title": "holes", "assetFilename": "holes.pdf"},
      {"kind": "image", "title": "ok", "assetFilename": "ok.png"}
    ]})");
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(r->messages, (std::vector<std::string>{"item \"zeros\": image could not be imported",
                                                   "item \"big\": image could not be imported",
                                                   "item \"text\": image could not be imported"}));
  auto items = target.items_of(only_board()->id);
  ASSERT_EQ(items.size(), 5u);
  for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(items[i]->asset.has_value()) << items[i]->title;
  ASSERT_TRUE(items[3]->asset.has_value());
  // The document came in under kind "image"; its mime type follows the content, not the kind.
  EXPECT_EQ(items[3]->asset->mime, "application/pdf");
  EXPECT_EQ(items[3]->asset->bytes, 64 * kMiB);
  ASSERT_TRUE(items[4]->asset.has_value());

  // Nothing but the two files taken, and the document's holes stayed holes.
  uint64_t files = 0, held = 0;
  for (const auto& entry :
       fs::recursive_directory_iterator(target.lib.root, fs::directory_options::none)) {
    if (!entry.is_regular_file()) continue;
    struct stat st {};
    ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
    // st_blocks counts units of 512 bytes actually allocated, whereas st_size would report the
    // holes too. A dense copy of the document alone would hold 64 MiB and fail the 4 MiB limit
    // below.
    held += uint64_t(st.st_blocks) * 512;
    if (entry.path().parent_path().filename() == "assets") ++files;
  }
  EXPECT_EQ(files, 2u);
  EXPECT_LT(held, 4 * kMiB);
}

TEST_F(DocFolder, ReadErrors) {
  // Nothing has been written yet, so even the folder is absent. The front of the chain is the
  // outermost context, which names the file; the system's own reason comes after it.
  auto missing = import_doc_folder(target.lib, folder);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().chain().front(), "reading " + (folder / "moodboard.json").string());
  auto bad = run("{");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().chain().front(),
            (folder / "moodboard.json").string() + " is not a Tessarine moodboard");
  // A parser that recursed once for each bracket could run out of stack here. root() is the
  // innermost error, so the check sees the depth limit itself and not the context wrapped around
  // it.
  std::string deep(100000, '[');
  auto too_deep = run(R"({"moodboard": {}, "tags": )" + deep);
  ASSERT_FALSE(too_deep.ok());
  EXPECT_EQ(too_deep.error().root(), "nesting deeper than 128 levels");
}

}  // namespace
