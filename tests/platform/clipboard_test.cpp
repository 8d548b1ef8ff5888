/*
 * Checks the translation between ClipboardContent and QMimeData, first in each direction on
 * free-standing QMimeData objects and then through the application's real clipboard. Written text
 * that carries metadata is accompanied by a hash of the text, and the reader hands the metadata
 * back only when that hash fits the text it finds. The helpers build both sides: text() and
 * image() make entries, written() runs the writer, and mime() lays down raw formats as another
 * program might.
 */
#include "platform/clipboard.hpp"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>
#include <memory>

namespace tessarine {
namespace {

namespace fs = std::filesystem;

clipboard::ClipboardText text(std::string t, std::optional<std::string> meta = std::nullopt) {
  return {std::move(t), std::move(meta)};
}
clipboard::ClipboardImage image(clipboard::ClipboardImageFormat format, std::string bytes) {
  return clipboard::clipboard_image(format, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}
QByteArray hash_bytes(std::string_view t) {
  // The reader and writer are held to exactly 8 bytes, in the order in which the hash lies in
  // memory; the read tests shorten this to 7 to get a hash that must be refused.
  auto h = clipboard::clipboard_text_hash(t);
  return QByteArray(reinterpret_cast<const char*>(h.data()), 8);
}

// The unique_ptr takes over the object that clipboard_mime returns, and the system clipboard is
// not touched.
std::unique_ptr<QMimeData> written(std::vector<clipboard::ClipboardEntry> entries) {
  return std::unique_ptr<QMimeData>(
      platform::clipboard_mime(clipboard::ClipboardContent{std::move(entries)}));
}

TEST(ClipboardWrite, EntriesBecomeTheseTypes) {
  // An empty text means that the text is not compared, as in the cases with no entries or with a
  // picture alone.
  struct Case {
    const char* name;
    std::vector<clipboard::ClipboardEntry> entries;
    QStringList formats;
    QString text;
  };
  // The hash and the metadata appear together or not at all. Without paths the texts are joined
  // with no separator, "one" and "two" giving "onetwo", and a picture beside them is dropped. With
  // paths the picture is kept, only the last text remains and its metadata is left out.
  const Case cases[] = {
      {"nothing", {}, {}, {}},
      {"text without metadata", {text("plain")}, {"text/plain"}, "plain"},
      {"text with metadata",
       {text("t", "{\"m\":1}")},
       {"text/plain", "app-text-hash", "app-metadata"},
       "t"},
      {"one gif", {image(clipboard::ClipboardImageFormat::Gif, "GIF89a")}, {"image/gif"}, {}},
      {"texts joined, pictures left out, first metadata",
       {text("one", "m1"), text("two"), image(clipboard::ClipboardImageFormat::Png, "P")},
       {"text/plain", "app-text-hash", "app-metadata"},
       "onetwo"},
      {"paths with a picture and two texts: the later text wins, no metadata",
       {clipboard::ClipboardPaths{{"/a/b.png", "/c d"}},
        image(clipboard::ClipboardImageFormat::Png, "P"), text("first", "m"), text("second")},
       {"text/uri-list", "image/png", "text/plain"},
       "second"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto mime = written(c.entries);
    QStringList formats = mime->formats();
    // Both lists are sorted so that the order in which the writer sets its formats does not
    // matter.
    formats.sort();
    QStringList expected = c.formats;
    expected.sort();
    EXPECT_EQ(formats, expected);
    if (!c.text.isEmpty()) {
      EXPECT_EQ(mime->text(), c.text);
    }
  }
}

TEST(ClipboardWrite, HashAndMetadataBytes) {
  // The hash covers the joined text, here "" followed by "hello", and not the entry that supplied
  // the metadata. The first entry provides "{}" although its own text is empty, and "later" is
  // dropped.
  auto mime = written({text("", "{}"), text("hello", "later")});
  EXPECT_EQ(mime->data("app-text-hash"), hash_bytes("hello"));
  EXPECT_EQ(mime->data("app-metadata"), QByteArray("{}"));

  // Metadata comes from the first entry that has any, which here is the second one, while the hash
  // still covers "ab".
  auto second_has_it = written({text("a"), text("b", "meta of b")});
  EXPECT_EQ(second_has_it->data("app-metadata"), QByteArray("meta of b"));
  EXPECT_EQ(second_has_it->data("app-text-hash"), hash_bytes("ab"));

  auto files = written({clipboard::ClipboardPaths{{"/x y/z.png"}}});
  ASSERT_EQ(files->urls().size(), 1);
  EXPECT_EQ(files->urls()[0], QUrl("file:///x%20y/z.png"));
}

std::unique_ptr<QMimeData> mime(std::initializer_list<std::pair<const char*, QByteArray>> data) {
  auto m = std::make_unique<QMimeData>();
  for (const auto& [type, bytes] : data) m->setData(type, bytes);
  return m;
}

TEST(ClipboardRead, MetadataOnlyWhileTheHashMatchesTheText) {
  struct Case {
    const char* name;
    std::unique_ptr<QMimeData> mime;
    std::optional<std::string> metadata;
  };
  // Each failing case breaks one link of the chain: the text, the hash, its length, the metadata
  // or its encoding. The hash of "hello" beside the text "changed" stands for a program that
  // replaced the text but left the private formats in place.
  Case cases[] = {
      {"matching",
       mime({{"text/plain", "hello"},
             {"app-text-hash", hash_bytes("hello")},
             {"app-metadata", "M"}}),
       "M"},
      {"text replaced by another program",
       mime({{"text/plain", "changed"},
             {"app-text-hash", hash_bytes("hello")},
             {"app-metadata", "M"}}),
       std::nullopt},
      {"hash missing", mime({{"text/plain", "hello"}, {"app-metadata", "M"}}), std::nullopt},
      {"hash of 7 bytes",
       mime({{"text/plain", "hello"},
             {"app-text-hash", hash_bytes("hello").left(7)},
             {"app-metadata", "M"}}),
       std::nullopt},
      {"metadata missing", mime({{"text/plain", "hello"}, {"app-text-hash", hash_bytes("hello")}}),
       std::nullopt},
      {"metadata not UTF-8",
       mime({{"text/plain", "hello"},
             {"app-text-hash", hash_bytes("hello")},
             {"app-metadata", "\xff\xfe"}}),
       std::nullopt},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto content = platform::clipboard_content(*c.mime);
    ASSERT_TRUE(content);
    ASSERT_EQ(content->entries.size(), 1u);
    // A refused hash costs only the metadata: the single text entry must still be there, and
    // std::get throws, failing the test, if the entry is of another kind.
    EXPECT_EQ(std::get<clipboard::ClipboardText>(content->entries[0]).metadata, c.metadata);
  }
}

TEST(ClipboardRead, EntriesFoundAndTheirOrder) {
  // Paths with their text; a picture beside files is not read.
  auto with_files = platform::clipboard_content(
      *mime({{"text/uri-list", "file:///a/b.png\r\nhttps://x.example/\r\nfile:///c\r\n"},
             {"text/plain", "names"},
             {"image/png", "P"}}));
  ASSERT_TRUE(with_files);
  ASSERT_EQ(with_files->entries.size(), 2u);
  EXPECT_EQ(std::get<clipboard::ClipboardPaths>(with_files->entries[0]).paths,
            (std::vector<fs::path>{"/a/b.png", "/c"}));
  EXPECT_EQ(std::get<clipboard::ClipboardText>(with_files->entries[1]).text, "names");

  // PNG and TIFF without text: one PNG entry.
  auto pictures = platform::clipboard_content(*mime({{"image/tiff", "T"}, {"image/png", "P"}}));
  ASSERT_TRUE(pictures);
  ASSERT_EQ(pictures->entries.size(), 1u);
  EXPECT_EQ(std::get<clipboard::ClipboardImage>(pictures->entries[0]),
            image(clipboard::ClipboardImageFormat::Png, "P"));

  // Text first, then the first picture in format order.
  auto both = platform::clipboard_content(
      *mime({{"text/plain", "alt"}, {"image/bmp", "B"}, {"image/gif", "G"}}));
  ASSERT_TRUE(both);
  ASSERT_EQ(both->entries.size(), 2u);
  // BMP was set before GIF, so the choice does not follow the order in which the formats were
  // offered.
  EXPECT_EQ(std::get<clipboard::ClipboardImage>(both->entries[1]).format,
            clipboard::ClipboardImageFormat::Gif);

  // Only links that are not files, or nothing known.
  EXPECT_FALSE(platform::clipboard_content(*mime({{"text/uri-list", "https://x.example/\r\n"}})));
  EXPECT_FALSE(platform::clipboard_content(*mime({{"text/html", "<b>"}})));
}

// The steps build on each other and share the one clipboard of the process, so a QGuiApplication
// must exist and the order matters: the first write puts down the hash and metadata that the
// second has to remove.
TEST(SystemClipboard, RoundTripAndClearingOnEveryWrite) {
  platform::write_to_clipboard(clipboard::ClipboardContent{{text("with meta", "M")}});
  auto read = platform::read_from_clipboard();
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, (clipboard::ClipboardContent{{text("with meta", "M")}}));

  // A later text without metadata leaves no private entries of the earlier copy behind.
  platform::write_to_clipboard(clipboard::ClipboardContent{{text("plain")}});
  // This object belongs to the clipboard; do not delete it or use it after the next write.
  const QMimeData* now = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(now, nullptr);
  EXPECT_FALSE(now->hasFormat("app-text-hash"));
  EXPECT_FALSE(now->hasFormat("app-metadata"));

  // Writing no entries empties the clipboard, and reading then yields no value rather than a
  // content with an empty list.
  platform::write_to_clipboard(clipboard::ClipboardContent{});
  EXPECT_FALSE(platform::read_from_clipboard());
}

}  // namespace
}  // namespace tessarine
