/*
 * Builds a small library in a temporary folder and checks what copy_content offers to the
 * clipboard for a list of item ids. Stored files are gathered in one paths entry, the words of
 * notes and bookmarks in one text entry, and a lone picture can add its bytes as a further entry.
 * The paths entry comes first where there is one. The result also counts the items found, which is
 * not the same as the items that gave content. The describe helper flattens the entries to
 * strings, so one comparison covers their kind, order and size.
 */
#include "tessarine/adding/copy_content.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"
#include "tessarine/library/edits/edits.hpp"

namespace tessarine {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;

// 48 bytes in all: the signature and 40 zero bytes, enough for the file to be added as a picture.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\0');

class CopyContentTest : public ::testing::Test {
 protected:
  CopyContentTest() {
    // The root is set before the first edit so that everything the library stores lands in the
    // temporary folder.
    lib.root = tmp / "lib";
    board = *edits::create_board(lib, "Board");
  }

  // Adds an item with no file behind it; even an Image can be made this way, which the last test
  // uses.
  Id add(ItemKind kind, std::string title, std::string text, std::string url = {}) {
    Item item = Item::create(board, kind);
    item.title = std::move(title);
    item.text = std::move(text);
    item.url = std::move(url);
    return *edits::add_item(lib, item, std::nullopt);
  }

  // The source is written beside the library, then added. Use path_of to reach the stored file,
  // because the copied paths refer to that one and not to the source.
  Id add_file(ItemKind kind, const std::string& name, const std::string& bytes) {
    write_file(tmp / name, bytes);
    auto id = edits::add_item(lib, Item::create(board, kind), store::AssetSource(tmp / name));
    EXPECT_TRUE(id) << id.error().message();
    return *id;
  }

  // Needs an item that exists and has a stored file, as both results are dereferenced unchecked.
  fs::path path_of(const Id& id) { return *store::asset_path(lib, *lib.item(id)); }

  TempDir tmp;
  Library lib;
  Id board;
};

// Text is shown in full, paths only as their number and a picture only as its byte count.
std::vector<std::string> describe(const clipboard::ClipboardContent& content) {
  std::vector<std::string> out;
  for (const auto& e : content.entries) {
    if (auto* t = std::get_if<clipboard::ClipboardText>(&e)) out.push_back("text:" + t->text);
    if (auto* p = std::get_if<clipboard::ClipboardPaths>(&e))
      out.push_back("paths:" + std::to_string(p->paths.size()));
    if (auto* i = std::get_if<clipboard::ClipboardImage>(&e))
      out.push_back("picture:" + std::to_string(i->bytes.size()));
  }
  return out;
}

// One blank line separates a title from its text and also one item from the next. The title is
// trimmed, so "  Plan \t" with "x" gives "Plan\n\nx".
TEST_F(CopyContentTest, TextsOfNotesAndBookmarksJoinedByTwoLineFeeds) {
  Id plan = add(ItemKind::Note, "  Plan \t", "x");
  // With no title, the text stands alone without a leading separator.
  Id untitled = add(ItemKind::Note, "", "just text");
  Id link = add(ItemKind::Bookmark, "Site", "", "https://example.com/");

  EXPECT_EQ(describe(adding::copy_content(lib, {plan}).content),
            (std::vector<std::string>{"text:Plan\n\nx"}));
  // The order follows the ids passed in, not the order of creation. The bookmark gives its
  // address, not its title.
  auto both = adding::copy_content(lib, {link, untitled, plan});
  EXPECT_EQ(describe(both.content),
            (std::vector<std::string>{"text:https://example.com/\n\njust text\n\nPlan\n\nx"}));
  EXPECT_EQ(both.items, 3u);
}

TEST_F(CopyContentTest, OnePictureGoesAsItsFileAndItsBytes) {
  Id image = add_file(ItemKind::Image, "shot.png", kPng);
  auto copied = adding::copy_content(lib, {image});
  // Asserted because both entries are then read by index.
  ASSERT_EQ(copied.content.entries.size(), 2u);
  EXPECT_EQ(std::get<clipboard::ClipboardPaths>(copied.content.entries[0]).paths,
            (std::vector<fs::path>{path_of(image)}));
  const auto& picture = std::get<clipboard::ClipboardImage>(copied.content.entries[1]);
  EXPECT_EQ(picture.format, clipboard::ClipboardImageFormat::Png);
  EXPECT_EQ(std::string(picture.bytes.begin(), picture.bytes.end()), kPng);
}

// Two pictures, a picture with a note, and a document alone each fail a different condition, and
// each still gives its paths.
TEST_F(CopyContentTest, NoPictureEntryUnlessExactlyOneSmallPictureAndNoText) {
  Id image = add_file(ItemKind::Image, "a.png", kPng);
  Id other = add_file(ItemKind::Image, "b.png", kPng);
  Id pdf = add_file(ItemKind::Document, "doc.pdf", "%PDF-1.4\n");
  Id note = add(ItemKind::Note, "", "words");

  EXPECT_EQ(describe(adding::copy_content(lib, {image, other}).content),
            (std::vector<std::string>{"paths:2"}));
  // Here the picture comes first, yet the words of the note are enough to drop the picture entry.
  EXPECT_EQ(describe(adding::copy_content(lib, {image, note}).content),
            (std::vector<std::string>{"paths:1", "text:words"}));
  EXPECT_EQ(describe(adding::copy_content(lib, {pdf}).content),
            (std::vector<std::string>{"paths:1"}));
  // The first item decides: a note first means no picture, whatever follows.
  Id empty_note = add(ItemKind::Note, "", "");
  // An empty note still produces a text entry, with nothing in it.
  EXPECT_EQ(describe(adding::copy_content(lib, {empty_note, image}).content),
            (std::vector<std::string>{"paths:1", "text:"}));
}

TEST_F(CopyContentTest, PictureSizeLimitIsJustUnderFortyMebibytes) {
  Id image = add_file(ItemKind::Image, "big.png", kPng);
  const fs::path stored = path_of(image);
  // Only the file on disk grows, not the library's record, so the limit has to be checked against
  // the file's real size. The limit itself is still allowed; one byte more leaves just the path.
  fs::resize_file(stored, adding::kCopyPictureMaxBytes);
  EXPECT_EQ(describe(adding::copy_content(lib, {image}).content),
            (std::vector<std::string>{"paths:1",
                                      "picture:" + std::to_string(adding::kCopyPictureMaxBytes)}));
  fs::resize_file(stored, adding::kCopyPictureMaxBytes + 1);
  EXPECT_EQ(describe(adding::copy_content(lib, {image}).content),
            (std::vector<std::string>{"paths:1"}));
}

// The extension is matched in either case. For svg and heic no picture entry is made and the file
// is offered by path alone.
TEST_F(CopyContentTest, PictureFormatFromTheFileExtension) {
  struct Case {
    const char* name;
    std::optional<clipboard::ClipboardImageFormat> format;
  };
  const Case cases[] = {{"p.PNG", clipboard::ClipboardImageFormat::Png},
                        {"p.jpeg", clipboard::ClipboardImageFormat::Jpeg},
                        {"p.Tif", clipboard::ClipboardImageFormat::Tiff},
                        {"p.webp", clipboard::ClipboardImageFormat::WebP},
                        {"p.svg", std::nullopt},
                        {"p.heic", std::nullopt}};
  Id image = add_file(ItemKind::Image, "a.png", kPng);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stored name decides; rename the asset file and its record together.
    Item changed = *lib.item(image);
    // Taken before the record changes, since path_of builds the path from the recorded name and
    // would otherwise return the new one.
    fs::path from = path_of(image);
    changed.asset->file = c.name;
    fs::rename(from, from.parent_path() / c.name);
    // Puts the renamed record in place, so the next round starts from this round's name.
    lib.items.insert_or_assign(image, Cow<Item>(changed));
    auto copied = adding::copy_content(lib, {image});
    if (c.format) {
      ASSERT_EQ(copied.content.entries.size(), 2u);
      EXPECT_EQ(std::get<clipboard::ClipboardImage>(copied.content.entries[1]).format, *c.format);
    } else {
      EXPECT_EQ(copied.content.entries.size(), 1u);
    }
  }
}

TEST_F(CopyContentTest, MissingItemsAndFilesGiveNothing) {
  Id image = add_file(ItemKind::Image, "a.png", kPng);
  // The item stays in the library while its file is gone, unlike the next one, which never had a
  // file.
  fs::remove(path_of(image));
  Id bare = add(ItemKind::Image, "", "");
  auto copied = adding::copy_content(lib, {Id::random(), image, bare});
  EXPECT_TRUE(copied.content.entries.empty());
  EXPECT_EQ(copied.items, 2u);  // the two that exist count, though they gave nothing
  // An id the library doesn't know is skipped and not counted.
  EXPECT_EQ(adding::copy_content(lib, {Id::random()}).items, 0u);
}

}  // namespace
}  // namespace tessarine
