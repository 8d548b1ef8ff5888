/*
 * Runs the asset store and its file-copying helpers against real files and checks the returned
 * values, the error texts and what is left on disk. The asset tests share a fixture that gives
 * each one a temporary library root, a board id and an item id. Content goes in as a source path
 * or as bytes with a hint, and the result is read back from the board's assets folder. The
 * remaining tests call the copying helpers directly, without a library. Folder listings after
 * successes and failures show whether a stray file was left.
 */
#include "tessarine/library/store/asset_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.hpp"
#include "tessarine/library/store/file_copy.hpp"

using namespace tessarine;
using test::list_dir;
using test::read_file;
using test::TempDir;
using test::write_file;
namespace fs = std::filesystem;

namespace {

// Writes the most significant byte first, the order PNG uses for its integers; each char() keeps
// the low eight bits. For 300 the bytes are 00 00 01 2C.
std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
// Builds just enough of a PNG to be recognised and measured: signature, IHDR length and tag, width
// and height. The nine zero bytes stand for the five remaining header bytes and the four of the
// checksum, which is not computed, so a decoder that verifies it would reject the data. The total
// is 33 bytes.
std::string png(uint32_t w, uint32_t h) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
         std::string(9, '\0');
}

// "{item}-{6 lower-case hex digits}.{ext}"
bool is_asset_name(const std::string& name, const Id& item, const std::string& ext) {
  // The dash belongs to the prefix, so the 7 in the size check is six digits plus the dot: with
  // "png" a name has to be 10 characters longer than the prefix.
  const std::string prefix = item.str() + "-";
  if (name.size() != prefix.size() + 7 + ext.size() || !name.starts_with(prefix)) return false;
  // Stays within the name only because the size check above has already returned for shorter ones.
  std::string_view hex(name.data() + prefix.size(), 6);
  bool all_hex = std::all_of(hex.begin(), hex.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  });
  return all_hex && name.ends_with("." + ext);
}

// Copies by iterator range, not as a C string, so the zero bytes inside png() data survive.
store::AssetBytes bytes_of(const std::string& s, std::string hint) {
  return store::AssetBytes{std::vector<uint8_t>(s.begin(), s.end()), std::move(hint)};
}

class AssetFiles : public ::testing::Test {
 protected:
  // Has to be declared before root, whose initialiser uses it; members are initialised in
  // declaration order.
  TempDir tmp;
  fs::path root = tmp / "lib";
  Id board = Id::random();
  Id item = Id::random();
  fs::path dir() const { return store::assets_dir(root, board); }
};

}  // namespace

// Recognised image content wins over the file name, so PNG data in shot.jpg is stored as png.
// Otherwise a known extension decides, in any case and in normalised form: raw.JPEG gives jpg. An
// image extension even outranks a PDF signature, while the same PDF bytes under .dat become pdf.
// An empty file passes if its extension is supported. Width and height stay 0 where nothing could
// be measured.
TEST_F(AssetFiles, ContentDecidesKindAndName) {
  struct Case {
    const char* name;
    std::string file_name;
    std::string content;
    const char* mime;
    const char* ext;
    uint32_t width, height;
  } cases[] = {
      {"png named jpg", "shot.jpg", png(33, 44), "image/png", "png", 33, 44},
      {"unknown content named JPEG", "raw.JPEG", "not a picture", "image/jpeg", "jpg", 0, 0},
      {"pdf named png", "doc.png", "%PDF-1.7\n", "image/png", "png", 0, 0},
      {"pdf with another name", "doc.dat", "%PDF-1.7\n", "application/pdf", "pdf", 0, 0},
      {"empty pdf", "empty.pdf", "", "application/pdf", "pdf", 0, 0},
      {"svg", "icon", "<svg xmlns='http://www.w3.org/2000/svg'/>", "image/svg+xml", "svg", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path source = tmp / "in" / c.file_name;
    write_file(source, c.content);
    auto asset = store::add_asset_file(root, board, item, source);
    // Has to be an ASSERT, since the checks below dereference the result.
    ASSERT_TRUE(asset) << asset.error().message();
    EXPECT_TRUE(is_asset_name(asset->file.str(), item, c.ext)) << asset->file.str();
    EXPECT_EQ(asset->mime, c.mime);
    EXPECT_EQ(asset->width, c.width);
    EXPECT_EQ(asset->height, c.height);
    EXPECT_EQ(asset->bytes, c.content.size());
    // Adding a file leaves colours, page count and the screenshot flag at their empty values, for
    // PDFs too.
    EXPECT_TRUE(asset->colors.empty());
    EXPECT_EQ(asset->pages, 0u);
    EXPECT_FALSE(asset->screenshot);
    EXPECT_EQ(read_file(dir() / asset->file.str()), c.content);
    EXPECT_EQ(read_file(source), c.content) << "the source stays";
  }
  // One file per call, each under a fresh name, and no temporary file left over.
  EXPECT_EQ(list_dir(dir()).size(), std::size(cases));
}

// Bytes have no file name, so the hint takes the place of the extension: "TIFF" over unrecognised
// content gives image/tiff and a lower-case extension. PNG bytes are identified and measured from
// their own header.
TEST_F(AssetFiles, BytesUseTheHintForDetectionOnly) {
  auto asset = store::add_asset_file(root, board, item, bytes_of("opaque", "TIFF"));
  ASSERT_TRUE(asset) << asset.error().message();
  EXPECT_EQ(asset->mime, "image/tiff");
  EXPECT_TRUE(is_asset_name(asset->file.str(), item, "tiff")) << asset->file.str();
  EXPECT_EQ(asset->bytes, 6u);

  auto measured = store::add_asset_file(root, board, item, bytes_of(png(5, 7), ""));
  ASSERT_TRUE(measured);
  EXPECT_EQ(measured->width, 5u);
  EXPECT_EQ(measured->height, 7u);
  EXPECT_EQ(read_file(dir() / measured->file.str()), png(5, 7));
  EXPECT_EQ(list_dir(dir()).size(), 2u);
}

TEST_F(AssetFiles, FailuresLeaveNoFile) {
  write_file(tmp / "empty.txt", "");
  struct Case {
    const char* name;
    // Takes either a path or an AssetBytes, which lets one table cover both ways of adding.
    store::AssetSource source;
    std::string message;
  } cases[] = {
      {"unsupported empty file", tmp / "empty.txt", "not a supported image or PDF"},
      {"unsupported bytes", bytes_of("plain text", "txt"), "not a supported image or PDF"},
      {"missing source", tmp / "missing.png",
       "opening " + (tmp / "missing.png").string() + ": No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    auto asset = store::add_asset_file(root, board, item, c.source);
    ASSERT_FALSE(asset) << c.name;
    EXPECT_EQ(asset.error().message(), c.message) << c.name;
  }
  // One check after the loop is enough, because the cases share a board and a leftover from any of
  // them would still be there.
  EXPECT_TRUE(list_dir(dir()).empty());
}

// A regular file occupies the board's path, so no assets folder can be created beneath it. Both
// kinds of source have to report that as an error.
TEST_F(AssetFiles, AssetsFolderThatCannotBeMade) {
  write_file(root / "boards" / board.str(), "a file where the board folder belongs");
  write_file(tmp / "a.png", png(1, 1));
  EXPECT_FALSE(store::add_asset_file(root, board, item, tmp / "a.png"));
  EXPECT_FALSE(store::add_asset_file(root, board, item, bytes_of(png(1, 1), "")));
}

// Only a name that is a single ordinary path component yields a path. The file itself need not
// exist, as x-abcdef.png is never written. The name with a zero byte is built with an explicit
// length of 3; without it the string would end after "a" and be a plain name.
TEST_F(AssetFiles, AssetPathOnlyForPlainNames) {
  Library lib;
  lib.root = root;
  Item it = Item::create(board, ItemKind::Image);
  EXPECT_FALSE(store::asset_path(lib, it)) << "no asset";
  struct Case {
    std::string file;
    bool has_path;
  } cases[] = {
      {"x-abcdef.png", true},
      {"../../x", false},
      {"/etc/passwd", false},
      {"a/b", false},
      {"", false},
      {"..", false},
      {".", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& c : cases) {
    // A fresh Asset each round keeps anything from the previous case out of this one.
    it.asset = Asset{};
    it.asset->file = c.file;
    auto path = store::asset_path(lib, it);
    EXPECT_EQ(path.has_value(), c.has_path) << c.file;
    if (path) {
      EXPECT_EQ(*path, root / "boards" / board.str() / "assets" / c.file);
    }
  }
}

// The steps build on each other: pic.png moves from board to other and has to be there still after
// the later calls.
TEST_F(AssetFiles, MoveBetweenBoards) {
  Id other = Id::random();
  write_file(dir() / "pic.png", "picture");
  ASSERT_TRUE(store::move_asset_file(root, "pic.png", board, other));
  EXPECT_FALSE(fs::exists(dir() / "pic.png"));
  EXPECT_EQ(read_file(store::assets_dir(root, other) / "pic.png"), "picture");

  // A hostile name moves nothing, inside or outside the library.
  write_file(tmp / "outside", "keep me");
  // Four steps up from lib/boards/<id>/assets lead to the temporary directory, so a plain join
  // would reach the real file. The call reports success although it moves nothing.
  EXPECT_TRUE(store::move_asset_file(root, "../../../../outside", other, board));
  EXPECT_EQ(read_file(tmp / "outside"), "keep me");
  // Joining an absolute path with operator/ discards the left side, so this name would also reach
  // the file if it were joined.
  EXPECT_TRUE(store::move_asset_file(root, (tmp / "outside").string(), other, board));
  EXPECT_EQ(read_file(tmp / "outside"), "keep me");

  // The target folder cannot be made: reported, the file stays.
  Id blocked = Id::random();
  write_file(root / "boards" / blocked.str(), "not a folder");
  EXPECT_FALSE(store::move_asset_file(root, "pic.png", other, blocked));
  EXPECT_EQ(read_file(store::assets_dir(root, other) / "pic.png"), "picture");
}

// The first copy has to create a and b itself, the second has to replace an existing file. The
// listing at the end would show a temporary file left by either.
TEST(CopyViaTemp, CopiesIntoANewFolderChainAndReplaces) {
  TempDir tmp;
  write_file(tmp / "src", "new content");
  fs::path dest = tmp / "a" / "b" / "dest";
  ASSERT_TRUE(store::copy_via_temp(tmp / "src", dest));
  EXPECT_EQ(read_file(dest), "new content");
  write_file(tmp / "src", "newer");
  ASSERT_TRUE(store::copy_via_temp(tmp / "src", dest));
  EXPECT_EQ(read_file(dest), "newer");
  EXPECT_EQ(list_dir(tmp / "a" / "b"), std::vector<std::string>{"dest"});
}

TEST(CopyViaTemp, Failures) {
  TempDir tmp;
  write_file(tmp / "src", "content");
  fs::create_directories(tmp / "dir" / "occupied");
  // Makes the folder non-empty, since a rename cannot put a file over it.
  write_file(tmp / "dir" / "occupied" / "inside", "x");
  struct Case {
    const char* name;
    // For a path ending in "..", std::filesystem returns ".." as the file name, yet such a
    // destination has to be refused as having none.
    fs::path from, to;
    std::string message;  // empty: only that it fails
  } cases[] = {
      {"no parent", tmp / "src", "/", "path has no parent"},
      {"no file name", tmp / "src", tmp / "dir" / "..", "path has no file name"},
      {"missing source", tmp / "missing", tmp / "dir" / "x",
       "copying " + (tmp / "missing").string() + ": No such file or directory (os error 2)"},
      {"source is a folder", tmp / "dir", tmp / "dir" / "y", ""},
      {"rename over a full folder", tmp / "src", tmp / "dir" / "occupied", ""},
  };
  for (const auto& c : cases) {
    Status s = store::copy_via_temp(c.from, c.to);
    ASSERT_FALSE(s) << c.name;
    if (!c.message.empty()) {
      EXPECT_EQ(s.error().message(), c.message) << c.name;
    }
  }
  // No temporary file is left behind by any of them.
  EXPECT_EQ(list_dir(tmp / "dir"), std::vector<std::string>{"occupied"});
  EXPECT_EQ(read_file(tmp / "dir" / "occupied" / "inside"), "x");
}

// Names starting with a dot are skipped at every depth, files and whole folders alike: .hidden at
// the top and .tmp with its content inside sub.
TEST(CopyDirRecursive, CopiesTreeSkippingHiddenNamesAndFollowingLinks) {
  TempDir tmp;
  write_file(tmp / "src" / "a.txt", "a");
  write_file(tmp / "src" / "sub" / "b.txt", "b");
  write_file(tmp / "src" / ".hidden", "h");
  write_file(tmp / "src" / "sub" / ".tmp" / "c", "c");
  write_file(tmp / "target.txt", "linked");
  fs::create_symlink(tmp / "target.txt", tmp / "src" / "link");
  ASSERT_TRUE(store::copy_dir_recursive(tmp / "src", tmp / "out" / "copy"));
  // The extra parentheses are needed because the preprocessor would otherwise split the braced
  // list at its commas.
  EXPECT_EQ(list_dir(tmp / "out" / "copy"), (std::vector<std::string>{"a.txt", "link", "sub"}));
  EXPECT_EQ(list_dir(tmp / "out" / "copy" / "sub"), std::vector<std::string>{"b.txt"});
  EXPECT_EQ(read_file(tmp / "out" / "copy" / "sub" / "b.txt"), "b");
  // The link arrives as a regular file holding the target's content, so the copy does not depend
  // on target.txt.
  EXPECT_FALSE(fs::is_symlink(tmp / "out" / "copy" / "link"));
  EXPECT_EQ(read_file(tmp / "out" / "copy" / "link"), "linked");

  EXPECT_FALSE(store::copy_dir_recursive(tmp / "nowhere", tmp / "out2"));
  // Added only after the successful copy, because following a link without a target fails the
  // whole call.
  fs::create_symlink(tmp / "gone", tmp / "src" / "dangling");
  EXPECT_FALSE(store::copy_dir_recursive(tmp / "src", tmp / "out3"));
}
