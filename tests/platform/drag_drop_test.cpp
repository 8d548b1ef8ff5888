/*
 * Checks how dropped data is reduced to one payload, how that payload becomes file paths, and what
 * a drag out of the program offers. drop_payload picks files, a picture, a link or text from the
 * offered formats; materialize_drop passes files through and writes anything else to the
 * "tessarine-drop" folder under TMPDIR. IncomingDrag splits this in two, reading on enter and
 * writing on drop, so its calls are tested in sequence. The tests that write files run in a
 * fixture that points TMPDIR at a folder of their own.
 */
#include "platform/drag_drop.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QStringEncoder>
#include <QUrl>
#include <memory>

#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"
#include "tessarine/adding/drop_folder.hpp"

namespace tessarine {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;

std::unique_ptr<QMimeData> mime(std::initializer_list<std::pair<const char*, QByteArray>> data) {
  auto m = std::make_unique<QMimeData>();
  for (const auto& [type, bytes] : data) m->setData(type, bytes);
  return m;
}

// With `bom` set the bytes start with FF FE, otherwise the text follows directly. Both forms are
// tested because the reader has to cope with either, and with UTF-8 as well.
QByteArray utf16le(const QString& s, bool bom) {
  QStringEncoder encode(QStringConverter::Utf16LE,
                        bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
  return encode(s);
}

// "files", "none", or "{extension}:{content}".
std::string describe(const platform::DropPayload& payload) {
  // Paths are joined by spaces, so "files /home/u/a b.png /home/u/c.pdf" stands for two paths, the
  // first of which holds a space.
  if (auto* files = std::get_if<platform::DropFiles>(&payload)) {
    std::string out = "files";
    for (const auto& p : files->paths) out += " " + p.string();
    return out;
  }
  if (auto* data = std::get_if<platform::DropData>(&payload))
    return data->extension + ":" + data->content;
  return "none";
}

TEST(DropPayload, FirstUsableKindWins) {
  const QByteArray uri_files = "file:///home/u/a%20b.png\r\nfile:///home/u/c.pdf\r\n";
  struct Case {
    const char* name;
    std::unique_ptr<QMimeData> mime;
    std::string expect;
  };
  Case cases[] = {
      {"files beat picture data", mime({{"text/uri-list", uri_files}, {"image/png", "PNG"}}),
       "files /home/u/a b.png /home/u/c.pdf"},
      {"png before tiff", mime({{"image/tiff", "TIFF"}, {"image/png", "PNG"}}), "png:PNG"},
      {"empty png gives way to jpeg", mime({{"image/png", ""}, {"image/jpeg", "JPG"}}), "jpg:JPG"},
      {"tiff", mime({{"image/tiff", "II*"}}), "tiff:II*"},
      {"picture before link",
       mime({{"image/jpeg", "J"}, {"text/x-moz-url", utf16le("https://e.com/\nE", false)}}),
       "jpg:J"},
      {"moz url in UTF-16 with title",
       mime({{"text/x-moz-url", utf16le(" https://example.com/a \n  A page \n", false)}}),
       "tessarine-url:https://example.com/a\nA page"},
      {"moz url in UTF-16 with byte order mark",
       mime({{"text/x-moz-url", utf16le("https://example.com/b\nB", true)}}),
       "tessarine-url:https://example.com/b\nB"},
      {"moz url in UTF-8 without title", mime({{"text/x-moz-url", "https://example.com/c"}}),
       "tessarine-url:https://example.com/c\n"},
      {"netscape url", mime({{"_NETSCAPE_URL", "https://n.example/\nN\xc3\xa9"}}),
       "tessarine-url:https://n.example/\nN\xc3\xa9"},
      {"web address in a uri list",
       mime({{"text/uri-list", "# comment\r\nhttps://u.example/x?y=1\r\n"}}),
       "tessarine-url:https://u.example/x?y=1\n"},
      {"link before text",
       mime({{"text/uri-list", "http://u.example/\r\n"}, {"text/plain", "other"}}),
       "tessarine-url:http://u.example/\n"},
      {"blank moz url falls through to text",
       mime({{"text/x-moz-url", "  \n title"}, {"text/plain", "words"}}), "tessarine-text:words"},
      {"text kept untrimmed", mime({{"text/plain", "  some text \n"}}),
       "tessarine-text:  some text \n"},
      {"utf-8 text", mime({{"text/plain;charset=utf-8", "caf\xc3\xa9"}}),
       "tessarine-text:caf\xc3\xa9"},
      {"blank text", mime({{"text/plain", "  \n\t "}}), "none"},
      {"html alone", mime({{"text/html", "<b>x</b>"}}), "none"},
      {"only other schemes in the uri list", mime({{"text/uri-list", "ftp://f.example/\r\n"}}),
       "none"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(platform::drop_payload(*c.mime)), c.expect);
    // The quick answer given while a drag hovers must agree with the full reading, or the program
    // would offer a drop it cannot take or refuse one it could.
    EXPECT_EQ(platform::drop_accepts(*c.mime), c.expect != "none");
  }
}

TEST(DropPayload, APictureOfferedOnlyAsAnImageIsKeptAsPng) {
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(qRgb(10, 200, 30));
  QMimeData m;
  m.setImageData(picture);
  platform::DropPayload payload = platform::drop_payload(m);
  auto* data = std::get_if<platform::DropData>(&payload);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->extension, "png");
  QImage back = QImage::fromData(QByteArray::fromStdString(data->content), "PNG");
  // PNG loses nothing, so the pixels can be compared exactly. The conversion is needed because the
  // decoder may choose another pixel format than the original's.
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture);
  // Bytes of a kind that is kept as it is come first.
  m.setData("image/jpeg", "JPG");
  EXPECT_EQ(describe(platform::drop_payload(m)), "jpg:JPG");
}

class MaterializeTest : public ::testing::Test {
 protected:
  // env takes its value from tmp, so tmp has to be declared before it.
  TempDir tmp;
  ScopedEnv env{{"TMPDIR", tmp.path().c_str()}};
};

TEST_F(MaterializeTest, FilesPassAsTheyAreAndNothingIsWritten) {
  auto m = mime({{"text/uri-list", "file:///x/y.png\r\n"}, {"image/png", "PNG"}});
  // The path need not exist, since files are passed on by name only. The PNG bytes beside it are
  // ignored, which the absent drop folder confirms.
  auto paths = platform::materialize_drop(*m);
  ASSERT_TRUE(paths);
  EXPECT_EQ(*paths, (std::vector<fs::path>{"/x/y.png"}));
  EXPECT_FALSE(fs::exists(tmp / "tessarine-drop"));
}

TEST_F(MaterializeTest, OtherContentBecomesOneFileOfTheDropFolder) {
  // The counter belongs to the whole process and other tests may have advanced it, so its value is
  // read before the first drop. With process id 4242 and a counter of 3 the file would be named
  // "4242-3.tessarine-url".
  const uint64_t next = adding::drop_files_numbered();
  auto link = mime({{"text/x-moz-url", utf16le("https://example.com/\nExample", false)}});
  auto text = mime({{"text/plain", "note text"}});
  auto first = platform::materialize_drop(*link);
  auto second = platform::materialize_drop(*text);
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->size(), 1u);
  EXPECT_EQ(first->front(),
            tmp / "tessarine-drop" /
                (std::to_string(::getpid()) + "-" + std::to_string(next) + ".tessarine-url"));
  EXPECT_EQ(read_file(first->front()), "https://example.com/\nExample");
  EXPECT_EQ(second->front().extension(), ".tessarine-text");
  EXPECT_EQ(read_file(second->front()), "note text");
  EXPECT_TRUE(adding::is_own_drop_file(first->front()));
}

TEST_F(MaterializeTest, RefusedWhenNothingIsUsableOrTheFolderIsNotPrivate) {
  EXPECT_FALSE(platform::materialize_drop(*mime({{"text/html", "<p>"}})));
  // The link leads to an existing, writable folder, so an ordinary write through it would succeed.
  // The refusal must come from the drop folder being a link.
  fs::create_directory_symlink(tmp.path(), tmp / "tessarine-drop");
  auto refused = platform::materialize_drop(*mime({{"image/png", "PNG"}}));
  EXPECT_FALSE(refused);
}

TEST_F(MaterializeTest, ADragIsReadWhenItEntersAndWrittenOnlyWhenDropped) {
  auto m = mime({{"image/png", "PNG"}});
  // The order is enter, then drop or leave. What enter read is held by the drag object, and the
  // disk stays untouched until the drop.
  platform::IncomingDrag drag;
  ASSERT_TRUE(drag.enter(*m));
  EXPECT_FALSE(fs::exists(tmp / "tessarine-drop"));
  // By the time of the drop the other program no longer hands out its data.
  m->clear();
  auto paths = drag.drop(*m);
  ASSERT_TRUE(paths);
  ASSERT_EQ(paths->size(), 1u);
  EXPECT_EQ(read_file(paths->front()), "PNG");

  // A drag that left is forgotten; a drop that did not enter first is read when it lands.
  ASSERT_TRUE(drag.enter(*mime({{"text/plain", "first"}})));
  drag.leave();
  EXPECT_FALSE(drag.usable());
  // m was emptied above, so this fails only if "first" was really forgotten; a drag that still
  // held it would return a path.
  EXPECT_FALSE(drag.drop(*m));
  auto later = drag.drop(*mime({{"text/plain", "second"}}));
  ASSERT_TRUE(later);
  EXPECT_EQ(read_file(later->front()), "second");
  EXPECT_FALSE(drag.enter(*mime({{"text/html", "<p>"}})));
}

TEST(OutgoingDrag, FileUrlsInOrderWithoutPathsHoldingNul) {
  // The length is given because a plain literal would end at the NUL, leaving "/a/b", an ordinary
  // path. The six characters include the NUL and the "c" after it.
  std::string with_nul("/a/b\0c", 6);
  std::unique_ptr<QMimeData> m(
      platform::outgoing_drag_mime({{"/lib/boards/x/assets/one two.png", false},
                                    {fs::path(with_nul), false},
                                    {"/lib/doc.pdf", false}}));
  // Three files go in and two URLs come out: the path with the NUL is left out and the others keep
  // their order.
  ASSERT_EQ(m->urls().size(), 2);
  EXPECT_EQ(m->urls()[0], QUrl("file:///lib/boards/x/assets/one%20two.png"));
  EXPECT_EQ(m->urls()[1].toLocalFile(), "/lib/doc.pdf");
  // No files at all, or only one that is left out, gives nothing to drag, so the start is refused.
  EXPECT_FALSE(platform::start_external_drag(nullptr, {}));
  EXPECT_FALSE(platform::start_external_drag(nullptr, {{fs::path(with_nul), false}}));
}

}  // namespace
}  // namespace tessarine
