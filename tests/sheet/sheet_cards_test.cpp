// What each kind of card shows: pictures filling their rect, placeholders, link areas, caption
// bands, plain note text and the truncation of text that does not fit.
#include <QImageReader>
#include <cmath>
#include <fstream>
#include <limits>

#include "sheet_fixtures.hpp"
#include "write_sheet.hpp"

using namespace tessarine;
using namespace sheet_test;

namespace {

// Draws small sheets with write_sheet and checks what each card looks like. Colours and shapes are
// read from the PNG, where one sheet unit is two pixels and the cards start at 40, 114; wording is
// read from the text of the PDF's first page. The expected colours below must match the ones the
// sheet is drawn with, within the tolerance of near. Both render helpers write to a fixed name in
// a folder of the test's own, so a second call in one test would replace the first file.
constexpr QRgb kRed = 0xFFCC3333, kBlue = 0xFF3333CC, kGreen = 0xFF33AA33;
constexpr QRgb kCardFill = 0xFFF4F4F2, kPlaceholder = 0xFFECECEA, kLinkArea = 0xFFE3EEF9;
constexpr QRgb kWhite = 0xFFFFFFFF;

float kNaNf() { return std::numeric_limits<float>::quiet_NaN(); }

// Black at 0.45 over a colour.
QRgb under_caption(QRgb c) {
  // Black at 0.45 leaves 0.55 of each channel: red 0xCC is 204, and 204 * 0.55 = 112.2 gives 112.
  auto f = [](int v) { return static_cast<int>(std::lround(v * 0.55)); };
  return qRgb(f(qRed(c)), f(qGreen(c)), f(qBlue(c)));
}

class SheetCards : public testing::Test {
 protected:
  static void SetUpTestSuite() { tessarine::test::qt_app(); }  // fonts need the application

  QImage render_png(const exporting::SheetJob& job) {
    const auto out = dir / "cards.png";
    auto st = sheet::write_sheet(job, out, exporting::SheetFormat::Png);
    // EXPECT, since the ASSERT macros return without a value and so do not compile here; the test
    // goes on, and a file that cannot be read gives a null image.
    EXPECT_TRUE(st) << st.error().message();
    return QImage(QString::fromStdString(out.string())).convertToFormat(QImage::Format_RGB32);
  }

  std::string pdf_text_of(const exporting::SheetJob& job) {
    const auto out = dir / "cards.pdf";
    auto st = sheet::write_sheet(job, out, exporting::SheetFormat::Pdf);
    EXPECT_TRUE(st) << st.error().message();
    return pdf_text(out, 1);
  }

  TempDir dir;
};

TEST_F(SheetCards, FillsAndPictures) {
  const auto wide = make_picture(dir / "wide.jpg", 800, 400);  // red left, blue right
  const auto green = make_picture(dir / "green.png", 300, 200, kGreen, kGreen);
  std::ofstream(dir / "corrupt.jpg") << "\xff\xd8\xff\xe0 not really a picture";
  exporting::SheetRow first =
      row_of(240,
             {image_card(wide, "Sunset"), image_card(dir / "missing.jpg", "Gone"),
              link_card("Article", "example.com"), link_card("With preview", "example.com", green)},
             240);
  exporting::SheetRow second =
      row_of(40,
             {link_card("Low", "example.com", green), note_card("Note", "text"),
              image_card(dir / "corrupt.jpg"), image_card(wide)},
             240);
  // The card before it ends at 756 + 240 = 996, so nothing else covers x = 1000 to 1000.4.
  second.cards.push_back({note_card("Thin", ""), 1000, 0.4f});
  // The 800 by 400 picture fills a height of 240 at 480 wide, and the middle 120 of that is shown,
  // so red meets blue 60 units into the card; the probes at 30 and 90 lie on either side.
  exporting::SheetRow third =
      row_of(240, {image_card(wide)}, 120);  // a tall card: the middle shows
  QImage png = render_png(rows_job({first, second, third}));
  ASSERT_FALSE(png.isNull());

  // Points on the sheet: cards start at x = 40 + 252 i; rows at y = 114, 366 and 418.
  struct Probe {
    const char* name;
    double x, y;
    QRgb colour;
  } probes[] = {
      {"picture fills its card: left half", 40 + 20, 200, kRed},
      {"picture fills its card: right half", 40 + 220, 200, kBlue},
      {"the cut picture is centred", 40 + 110, 150, kRed},
      {"the cut picture is centred", 40 + 130, 150, kBlue},
      {"caption band darkens the picture", 40 + 3, 114 + 240 - 2, under_caption(kRed)},
      {"missing picture: placeholder", 292 + 120, 200, kPlaceholder},
      {"placeholder under its caption band", 292 + 3, 114 + 240 - 2, under_caption(kPlaceholder)},
      {"link without preview: its area", 544 + 120, 150, kLinkArea},
      {"link: the text band", 544 + 120, 114 + 240 - 3, kCardFill},
      {"link: the band is 44 high", 544 + 120, 114 + 196 - 2, kLinkArea},
      {"link: the band is 44 high", 544 + 120, 114 + 196 + 2, kCardFill},
      {"link preview fills its area", 796 + 120, 150, kGreen},
      {"link lower than 44.5 has no picture", 40 + 200, 366 + 5, kCardFill},
      {"note fill", 292 + 200, 366 + 30, kCardFill},
      {"corrupt picture: placeholder", 544 + 120, 366 + 20, kPlaceholder},
      {"a picture on a low card", 796 + 60, 366 + 20, kRed},
      {"the gap between cards", 40 + 246, 200, kWhite},
      {"a card thinner than 0.5 is not drawn", 40 + 1000.2, 366 + 20, kWhite},
      {"tall card shows the middle of the picture", 40 + 30, 418 + 120, kRed},
      {"tall card shows the middle of the picture", 40 + 90, 418 + 120, kBlue},
  };
  for (const auto& p : probes) {
    QRgb got = png.pixel(static_cast<int>(p.x * 2), static_cast<int>(p.y * 2));
    // The card fill is 11, 11 and 13 away from white, so a tolerance of 13 or more would no longer
    // tell the two apart.
    EXPECT_TRUE(near(got, p.colour, 10))
        << p.name << ": " << std::hex << got << " instead of " << p.colour;
  }
  // The caption is drawn in white on its band.
  int white = 0;
  // Looks at the left of the first card's band, where the darkened picture has a red of about 112,
  // so a value above 230 can only come from the lettering.
  for (int x = 2 * (40 + 8); x < 2 * (40 + 60); ++x) {
    for (int y = 2 * (114 + 240 - 17); y < 2 * (114 + 240 - 5); ++y)
      white += qRed(png.pixel(x, y)) > 230;
  }
  EXPECT_GT(white, 20);
}

TEST_F(SheetCards, RoundedCorners) {
  QImage png = render_png(rows_job({row_of(240, {note_card("", "")}, 240)}));
  // The very corner of the card is outside the radius-6 rounding; a little inside is the card.
  EXPECT_TRUE(near(png.pixel(2 * 40, 2 * 114), kWhite));
  // Twelve pixels are 6 units, so this point is the centre of the corner's arc; the next one is 10
  // units down the left edge, below the arc.
  EXPECT_TRUE(near(png.pixel(2 * 40 + 12, 2 * 114 + 12), kCardFill));
  EXPECT_TRUE(near(png.pixel(2 * 40, 2 * 114 + 20), kCardFill));
}

TEST_F(SheetCards, NoteTextIsPlain) {
  const std::string text = pdf_text_of(rows_job(
      {row_of(240, {note_card("  Groceries  ", "## Plan\n- milk\n**bold** `x`\n> quoted")}, 300)}));
  EXPECT_NE(text.find("Groceries\nPlan\nmilk\nbold x\nquoted"), std::string::npos) << text;
  // The search covers the whole text of the page, so anything else printed there must be free of
  // these marks too.
  for (const char* mark : {"#", "**", "`", ">", "- "}) {
    EXPECT_EQ(text.find(mark), std::string::npos) << mark;
  }
}

TEST_F(SheetCards, LinkTitleHostAndCaptions) {
  const auto pic = make_picture(dir / "p.jpg", 200, 200);
  const std::string text = pdf_text_of(rows_job({row_of(
      240, {link_card(" Moodboards 101 ", "example.org"), image_card(pic, "Line one\nline two")},
      300)}));
  EXPECT_NE(text.find("Moodboards 101"), std::string::npos) << text;
  EXPECT_NE(text.find("example.org"), std::string::npos) << text;
  EXPECT_NE(text.find("Line one line two"), std::string::npos) << "one line: breaks become blanks";
}

TEST_F(SheetCards, TextThatDoesNotFitEndsWithAnEllipsis) {
  std::string words;
  // Runs from word0 to word199, so finding word199 would mean that some text was drawn to its end.
  for (int i = 0; i < 200; ++i) words += "word" + std::to_string(i) + " ";
  const std::string text = pdf_text_of(rows_job({row_of(
      240,
      {link_card("A very long link title that cannot fit on one line of a card " + words,
                 "example.com"),
       note_card("A title long enough to need more than two lines in a narrow card " + words,
                 words),
       note_card("",
                 "first paragraph\nsecond\nthird\nfourth\nfifth\nsixth\nseventh\neighth\n"
                 "ninth\ntenth\neleventh\ntwelfth\nthirteenth\nfourteenth\nfifteenth\n"
                 "sixteenth\nseventeenth\neighteenth")},
      240)}));
  EXPECT_EQ(text.find("word199"), std::string::npos) << text;
  EXPECT_EQ(text.find("eighteenth"), std::string::npos) << text;
  EXPECT_NE(text.find("first paragraph"), std::string::npos) << text;
  // Every card whose text overflows shows the ellipsis on its last visible line.
  size_t ellipses = 0;
  // Going on from at + 1 lands inside the three bytes of the ellipsis, where no new match can
  // begin, so each one is counted once.
  for (size_t at = text.find("…"); at != std::string::npos; at = text.find("…", at + 1)) ++ellipses;
  EXPECT_EQ(ellipses, 4u) << text;  // link title, note title, note text, the paragraphs
}

TEST_F(SheetCards, CanvasCardsInDrawingOrderAndScaled) {
  // The later card covers the earlier one where they overlap.
  const auto red = make_picture(dir / "red.png", 100, 100, kRed, kRed);
  const auto blue = make_picture(dir / "blue.png", 100, 100, kBlue, kBlue);
  // The first two cards overlap from x = 200 to 300 and y = 100 to 300. The third has no valid
  // position and must not keep the sheet from being written.
  exporting::SheetJob job = canvas_job(400, 300,
                                       {{image_card(red), 0, 0, 300, 300},
                                        {image_card(blue), 200, 100, 200, 200},
                                        {image_card(red), 0, kNaNf(), 50, 50}});
  QImage png = render_png(job);
  // Counts on a canvas unit being one sheet unit, which holds only while the canvas is not scaled
  // down.
  auto at = [&](double x, double y) { return png.pixel(int(2 * (40 + x)), int(2 * (114 + y))); };
  EXPECT_TRUE(near(at(100, 150), kRed));
  EXPECT_TRUE(near(at(250, 150), kBlue));
  EXPECT_TRUE(near(at(350, 50), kWhite));
}

}  // namespace
