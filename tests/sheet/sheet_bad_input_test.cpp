// Hostile and broken input: pictures that cannot be drawn, huge notes, far-away cards, sizes
// that make no sheet, and destinations that cannot be written. Either a sheet or a clear error,
// and never a temporary or half-written file left behind.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "sheet_fixtures.hpp"
#include "write_sheet.hpp"

using namespace tessarine;
using namespace sheet_test;

namespace {

// Feeds write_sheet with input that is broken, oversized or impossible to place and checks what
// comes out. Input that is bad only in part, such as an unreadable picture or a very long note,
// must still give a sheet, which is read back as pixels, text or page size. A job without a usable
// size or a destination that cannot be written must give an exact error message. The tests also
// look for leftover files, so TMPDIR points to a folder of the test's own while each one runs.
constexpr QRgb kPlaceholder = 0xFFECECEA;

class SheetBadInput : public testing::Test {
 protected:
  static void SetUpTestSuite() { tessarine::test::qt_app(); }  // fonts need the application
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    // Copied at once, since the pointer from getenv may not outlive the setenv below. An empty
    // optional means the variable was not set, and TearDown then unsets it instead of setting it
    // to an empty string.
    if (old) old_tmpdir_ = old;
    ::setenv("TMPDIR", shared.path().c_str(), 1);
  }
  void TearDown() override {
    if (old_tmpdir_) {
      ::setenv("TMPDIR", old_tmpdir_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  TempDir dir;
  TempDir shared;  // the system's temporary folder during the test

 private:
  std::optional<std::string> old_tmpdir_;
};

// One byte per pixel makes this 100 million bytes in memory, while the file stays small because
// each pixel is the same grey 0x40. The file type follows from the path's extension.
fs::path huge_picture(const fs::path& path) {
  QImage image(10000, 10000, QImage::Format_Grayscale8);
  image.fill(0x40);
  EXPECT_TRUE(image.save(QString::fromStdString(path.string()), nullptr, 50));
  return path;
}

TEST_F(SheetBadInput, PicturesThatCannotBeDrawnLeaveAPlaceholder) {
  const auto big_jpeg = huge_picture(dir / "big.jpg");
  const auto big_png = huge_picture(dir / "big.png");
  // Starts with the eight-byte PNG signature, so the file looks like a PNG until its contents are
  // read.
  std::ofstream(dir / "corrupt.png") << "\x89PNG\r\n\x1a\n garbage";
  std::ofstream(dir / "empty.jpg");
  fs::create_directory(dir / "folder.jpg");
  exporting::SheetRow row =
      row_of(200,
             {image_card(big_jpeg), image_card(big_png), image_card(dir / "corrupt.png"),
              image_card(dir / "empty.jpg"), image_card(dir / "folder.jpg"),
              image_card(dir / "nowhere.jpg")},
             150);
  const auto out = dir / "sheet.png";
  auto st = sheet::write_sheet(rows_job({row}), out, exporting::SheetFormat::Png);
  ASSERT_TRUE(st) << st.error().message();
  QImage png(QString::fromStdString(out.string()));
  // Pixel in the middle of card i, at two pixels per unit: cards are 150 wide and 12 apart, so
  // card 2 starts at 40 + 324 = 364 and its centre is read at x = 878, y = 428.
  auto centre = [&](int i) { return png.pixel(2 * (40 + 162 * i + 75), 2 * (114 + 100)); };
  EXPECT_TRUE(near(centre(0), qRgb(0x40, 0x40, 0x40), 10)) << "a 100-megapixel JPEG is drawn";
  // Card 1, the large PNG, is not looked at here; it only must not make the write fail.
  for (int i = 2; i < 6; ++i) EXPECT_TRUE(near(centre(i), kPlaceholder)) << i;
  ASSERT_TRUE(sheet::write_sheet(rows_job({row}), dir / "sheet.pdf", exporting::SheetFormat::Pdf));
}

TEST_F(SheetBadInput, AMegabyteNoteIsCutToItsCard) {
  std::string text;
  while (text.size() < (1 << 20)) text += "lorem ipsum dolor sit amet\n";
  // A marker at the very end, after 38837 lines of 27 bytes; finding it in the PDF would mean that
  // the note had not been cut.
  text += "THE END";
  const auto out = dir / "note.pdf";
  ASSERT_TRUE(sheet::write_sheet(rows_job({row_of(240, {note_card("Big", text)}, 300)}), out,
                                 exporting::SheetFormat::Pdf));
  const std::string shown = pdf_text(out, 1);
  EXPECT_NE(shown.find("lorem ipsum"), std::string::npos);
  EXPECT_NE(shown.find("…"), std::string::npos);
  EXPECT_EQ(shown.find("THE END"), std::string::npos);
  ASSERT_TRUE(sheet::write_sheet(rows_job({row_of(240, {note_card(text, text)}, 300)}),
                                 dir / "note.png", exporting::SheetFormat::Png));
}

TEST_F(SheetBadInput, ACardAMillionUnitsAwayShrinksTheCanvas) {
  exporting::SheetJob job = canvas_job(
      1e6f + 300, 1e6f + 200,
      {{note_card("Near", ""), 0, 0, 300, 200}, {note_card("Far", ""), 1e6f, 1e6f, 300, 200}});
  const auto out = dir / "far.pdf";
  ASSERT_TRUE(sheet::write_sheet(job, out, exporting::SheetFormat::Pdf));
  PdfInfo info = pdf_info(out);
  ASSERT_EQ(info.page_sizes.size(), 1u);
  // The canvas is 1000300 units wide, so a page of 6080 points is possible only with the cards
  // scaled down to less than a hundredth.
  EXPECT_EQ(info.page_sizes[0], std::make_pair(6080.0, 6154.0));
  ASSERT_TRUE(sheet::write_sheet(job, dir / "far.png", exporting::SheetFormat::Png));
}

TEST_F(SheetBadInput, SheetsWithoutASize) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  auto rows_width = [](float w) {
    exporting::SheetJob job = rows_job({});
    std::get<exporting::SheetRows>(job.layout).width = w;
    return job;
  };
  // NaN and infinity need cases of their own: a test for a size <= 0 is false for both.
  struct Case {
    exporting::SheetJob job;
    const char* error;
  } cases[] = {
      {rows_width(0), "the sheet has no width"},
      {rows_width(nan), "the sheet has no width"},
      {rows_width(-1), "the sheet has no width"},
      {canvas_job(nan, 10, {}), "the sheet has no size"},
      {canvas_job(10, 0, {}), "the sheet has no size"},
      {canvas_job(inf, 10, {}), "the sheet has no size"},
  };
  for (const auto& c : cases) {
    for (auto format : {exporting::SheetFormat::Pdf, exporting::SheetFormat::Png}) {
      auto st = sheet::write_sheet(c.job, dir / "x.pdf", format);
      ASSERT_FALSE(st);
      EXPECT_EQ(st.error().message(), c.error);
    }
  }
  // Appending an empty name leaves a path that ends in a separator, so it has no file name; the
  // job itself has a usable width.
  auto st = sheet::write_sheet(rows_job({}), dir.path() / "", exporting::SheetFormat::Pdf);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().message(), "the output path has no file name");
  EXPECT_TRUE(list_dir(dir.path()).empty());
  EXPECT_TRUE(list_dir(shared.path()).empty());
}

TEST_F(SheetBadInput, DestinationsThatCannotBeWritten) {
  fs::create_directory(dir / "taken.pdf");
  const auto missing = dir / "no-such-folder" / "sheet.pdf";
  struct Case {
    const char* name;
    fs::path destination;
    std::string error;
  } cases[] = {
      {"a folder that does not exist", missing,
       "cannot write " + missing.string() + ": No such file or directory (os error 2)"},
      {"a folder in the way", dir / "taken.pdf",
       "cannot write " + (dir / "taken.pdf").string() + ": Is a directory (os error 21)"},
  };
  for (const auto& c : cases) {
    for (auto format : {exporting::SheetFormat::Pdf, exporting::SheetFormat::Png}) {
      auto st = sheet::write_sheet(rows_job({}), c.destination, format);
      ASSERT_FALSE(st) << c.name;
      EXPECT_EQ(st.error().message(), c.error) << c.name;
    }
  }
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"taken.pdf"});
  EXPECT_TRUE(fs::is_directory(dir / "taken.pdf"));
  EXPECT_TRUE(list_dir(shared.path()).empty()) << "no temporary file is left behind";

  // No temporary file can be made anywhere.
  ::setenv("TMPDIR", (shared / "gone").c_str(), 1);
  // TMPDIR and the destination's folder are now both missing, and the message differs from the one
  // expected above for the same destination.
  auto st = sheet::write_sheet(rows_job({}), missing, exporting::SheetFormat::Png);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().message(),
            "cannot write to the destination folder: No such file or directory (os error 2)");
}

TEST_F(SheetBadInput, ReadOnlyFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const auto locked = dir / "locked";
  fs::create_directory(locked);
  // Read and execute without write: the folder can be listed, which is_empty below needs, but no
  // file can be made in it.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  auto st = sheet::write_sheet(rows_job({}), locked / "sheet.pdf", exporting::SheetFormat::Pdf);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().message(), "cannot write " + (locked / "sheet.pdf").string() +
                                      ": Permission denied (os error 13)");
  EXPECT_TRUE(fs::is_empty(locked));
  EXPECT_TRUE(list_dir(shared.path()).empty());
}

}  // namespace
