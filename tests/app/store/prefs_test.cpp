/*
 * Pins down the preferences file: its exact text, what the parser accepts, and what happens to
 * files it rejects. prefs_json and parse_prefs convert between text and Prefs, while save_prefs
 * and load_prefs add the file around them. Parsing is all or nothing for malformed input, and
 * load_prefs then returns the defaults; unusable numbers are milder and cost only the value or the
 * view they belong to.
 */
#include "store/prefs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scratch.hpp"

using namespace tessarine;
using namespace tessarine::app;
using test::TempDir;

namespace {

const char* kBoard = "0f8e3c2a-6b1d-4e5f-9a7c-2d4b6e8f0a13";

// Written exactly as prefs_json prints it, with its key order, two-space indent and no final
// newline, because the text is compared byte for byte.
const char* kExample = R"({
  "libraryBookmark": null,
  "libraryPath": null,
  "lastBoard": "0f8e3c2a-6b1d-4e5f-9a7c-2d4b6e8f0a13",
  "sort": "newest",
  "zoom": 1.2,
  "appearance": "dark",
  "language": "de",
  "canvasViews": {
    "0f8e3c2a-6b1d-4e5f-9a7c-2d4b6e8f0a13": {
      "x": -120.5,
      "y": 40.0,
      "zoom": 0.75
    }
  }
})";

// The zoom of 1 matters here: an empty but valid object parses to zoom 0, so this also tells the
// defaults from a successful parse.
bool is_defaults(const Prefs& p) {
  return !p.libraryBookmark && !p.libraryPath && !p.lastBoard &&
         p.sort == query::SortOrder::Custom && p.zoom == 1.0f &&
         p.appearance == Appearance::System && !p.language && p.canvasViews.empty();
}

}  // namespace

TEST(Prefs, TheFileRoundTripsByteForByte) {
  auto p = parse_prefs(kExample);
  ASSERT_TRUE(p) << p.error().message();
  Id board = *Id::parse(kBoard);
  EXPECT_EQ(p->lastBoard, board);
  EXPECT_EQ(p->sort, query::SortOrder::Newest);
  EXPECT_EQ(p->zoom, 1.2f);
  EXPECT_EQ(p->appearance, Appearance::Dark);
  EXPECT_EQ(p->language, std::optional<std::string>("de"));
  ASSERT_EQ(p->canvasViews.size(), 1u);
  EXPECT_EQ(p->canvasViews.at(board), (board::View{-120.5f, 40.0f, 0.75f}));
  auto text = prefs_json(*p);
  ASSERT_TRUE(text);
  // Numbers must be printed in their shortest float form. Widened to double, 1.2f would come out
  // as 1.2000000476837158, and 40 has to keep its ".0".
  EXPECT_EQ(*text, kExample);
}

TEST(Prefs, AbsentValuesAreWrittenAsNull) {
  Prefs p;
  EXPECT_EQ(*prefs_json(p), R"({
  "libraryBookmark": null,
  "libraryPath": null,
  "lastBoard": null,
  "sort": "custom",
  "zoom": 1.0,
  "appearance": "system",
  "language": null,
  "canvasViews": {}
})");
  p.libraryPath = "/home/u/Mood \"boards\"";
  p.libraryBookmark = "Ym9vaw==";
  // JSON has no infinity or NaN. A zoom that is not finite is written as 0.0, and a view with such
  // a number is left out altogether.
  p.zoom = std::numeric_limits<float>::infinity();
  p.canvasViews[Id::random()] = board::View{std::nanf(""), 0, 1};
  std::string text = *prefs_json(p);
  EXPECT_NE(text.find(R"("libraryPath": "/home/u/Mood \"boards\"")"), std::string::npos);
  EXPECT_NE(text.find(R"("zoom": 0.0)"), std::string::npos);
  EXPECT_NE(text.find(R"("canvasViews": {})"), std::string::npos);
  // The output must still be readable after those replacements, with the escaped quotes in the
  // path restored.
  auto back = parse_prefs(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->libraryBookmark, p.libraryBookmark);
  EXPECT_EQ(back->libraryPath, p.libraryPath);
}

TEST(Prefs, BadFilesGiveTheDefaultsAsAWhole) {
  TempDir dir;
  // No file exists yet, which gives the defaults just like a bad one.
  EXPECT_TRUE(is_defaults(load_prefs(dir.path())));
  // Many cases carry a valid "language" beside the bad part, to show that no good field is rescued
  // from a bad file. Names are case-sensitive, a known key may not appear twice, and a byte order
  // mark, text after the end or invalid UTF-8 spoils the whole file.
  const std::string cases[] = {
      R"({"sort": "Newest", "language": "de"})",
      R"({"appearance": "auto", "language": "de"})",
      R"({"sort": null})",
      R"({"sort": {"newest": 1}})",
      R"({"sort": {"newest": null, "title": null}})",
      R"({"lastBoard": "board-1", "language": "de"})",
      R"({"canvasViews": {"not-an-id": {"x": 1, "y": 2, "zoom": 1}}})",
      R"({"canvasViews": {"0f8e3c2a-6b1d-4e5f-9a7c-2d4b6e8f0a13": {"x": 1, "y": 2}}})",
      R"({"canvasViews": {"0f8e3c2a-6b1d-4e5f-9a7c-2d4b6e8f0a13": {"x": 1, "x": 1, "y": 2, "zoom": 1}}})",
      R"({"canvasViews": {"0f8e3c2a-6b1d-4e5f-9a7c-2d4b6e8f0a13": [1, 2]}})",
      R"({"canvasViews": {"0f8e3c2a-6b1d-4e5f-9a7c-2d4b6e8f0a13": [1, 2, 3, 4]}})",
      R"({"canvasViews": null})",
      R"({"canvasViews": []})",
      R"({"language": "de", "language": "fr"})",
      R"({"zoom": "1.5"})",
      R"({"libraryPath": 7})",
      R"({"language": "de"} x)",
      "\xEF\xBB\xBF{\"language\": \"de\"}",
      "{\"language\": \"d\xff\"}",
      R"([null, null, null, "custom", 1, "system", null, {}, 9])",
      R"("custom")",
      "",
      "{",
  };
  for (const auto& text : cases) {
    // Tested at both levels: the parser reports an error, and loading the same text from disk
    // hides it behind the defaults.
    EXPECT_FALSE(parse_prefs(text)) << text;
    fixture::write_file(dir.path() / "prefs.json", text);
    EXPECT_TRUE(is_defaults(load_prefs(dir.path()))) << text;
  }
}

TEST(Prefs, LenientFormsAndSaneValues) {
  Id board = *Id::parse(kBoard);
  struct Case {
    const char* name;
    std::string text;
    // A plain function pointer, so the checks cannot capture anything and get the board id as an
    // argument.
    void (*check)(const Prefs&, const Id&);
  } cases[] = {
      {"empty object", "{}",
       [](const Prefs& p, const Id&) {
         // A missing zoom reads as 0, not as the 1 of a fresh Prefs; the other fields fall back to
         // their defaults.
         EXPECT_EQ(p.zoom, 0.0f);
         EXPECT_EQ(p.sort, query::SortOrder::Custom);
         EXPECT_TRUE(p.canvasViews.empty());
       }},
      {"unknown key", R"( {"theme": 3, "theme": [1], "language": "uk"} )",
       [](const Prefs& p, const Id&) { EXPECT_EQ(p.language, std::optional<std::string>("uk")); }},
      {"variant as object", R"({"sort": {"title": null}, "appearance": {"light": null}})",
       [](const Prefs& p, const Id&) {
         EXPECT_EQ(p.sort, query::SortOrder::Title);
         EXPECT_EQ(p.appearance, Appearance::Light);
       }},
      {"array form", R"([null, "/lib", "0F8E3C2A6B1D4E5F9A7C2D4B6E8F0A13", "kind", 2])",
       [](const Prefs& p, const Id& b) {
         // Array values go by position in the order of the file's keys, and a short array leaves
         // the rest at their defaults. The board id is accepted in capitals and without hyphens.
         EXPECT_EQ(p.libraryPath, std::optional<std::filesystem::path>("/lib"));
         EXPECT_EQ(p.lastBoard, b);
         EXPECT_EQ(p.sort, query::SortOrder::Kind);
         EXPECT_EQ(p.zoom, 2.0f);
         EXPECT_EQ(p.appearance, Appearance::System);
       }},
      {"null zoom", R"({"zoom": null, "language": "ja"})",
       [](const Prefs& p, const Id&) {
         EXPECT_EQ(p.zoom, 0.0f);
         EXPECT_EQ(p.language, std::optional<std::string>("ja"));
       }},
      {"zoom too large for a float", R"({"zoom": 1e300, "sort": "oldest"})",
       [](const Prefs& p, const Id&) {
         // 1e300 is far above the largest float, about 3.4e38, and becomes 0 without spoiling the
         // rest.
         EXPECT_EQ(p.zoom, 0.0f);
         EXPECT_EQ(p.sort, query::SortOrder::Oldest);
       }},
      {"unusable views are dropped, the rest kept",
       R"({"canvasViews": {
            "urn:uuid:0f8e3c2a-6b1d-4e5f-9a7c-2d4b6e8f0a13": [1, 2, 0.5],
            "11111111-1111-4111-8111-111111111111": {"x": null, "y": 0, "zoom": 1},
            "22222222-2222-4222-8222-222222222222": {"x": 0, "y": 0, "zoom": 0},
            "33333333-3333-4333-8333-333333333333": {"x": 0, "y": 1e300, "zoom": 1},
            "44444444-4444-4444-8444-444444444444": {"x": 3, "y": 4, "zoom": 2, "w": 9}},
          "language": "fr"})",
       [](const Prefs& p, const Id& b) {
         // Two of five remain. The dropped ones have a null x, a zoom of 0 and a y too large for a
         // float, while the extra "w" is ignored. A failed ASSERT leaves only this lambda, not the
         // test.
         ASSERT_EQ(p.canvasViews.size(), 2u);
         EXPECT_EQ(p.canvasViews.at(b), (board::View{1, 2, 0.5f}));
         EXPECT_EQ(p.canvasViews.at(*Id::parse("44444444-4444-4444-8444-444444444444")),
                   (board::View{3, 4, 2}));
         EXPECT_EQ(p.language, std::optional<std::string>("fr"));
       }},
      {"the later of two entries for one board counts",
       R"({"canvasViews": {"0f8e3c2a-6b1d-4e5f-9a7c-2d4b6e8f0a13": [1, 1, 1],
                           "{0F8E3C2A-6B1D-4E5F-9A7C-2D4B6E8F0A13}": [2, 2, 2]}})",
       [](const Prefs& p, const Id& b) {
         // Both spellings, with and without braces, parse to the same id, so the second entry
         // replaces the first. This differs from a repeated top-level key, which is an error.
         EXPECT_EQ(p.canvasViews.at(b), (board::View{2, 2, 2}));
       }},
      {"a view of a board that does not exist is harmless",
       R"({"canvasViews": {"55555555-5555-4555-8555-555555555555": [0, 0, 1]}, "sort": "title"})",
       [](const Prefs& p, const Id&) {
         EXPECT_EQ(p.canvasViews.size(), 1u);
         EXPECT_EQ(p.sort, query::SortOrder::Title);
       }},
  };
  for (const auto& c : cases) {
    // Adds the case name to failures raised inside check, whose own lines do not tell which case
    // was running.
    SCOPED_TRACE(c.name);
    auto p = parse_prefs(c.text);
    ASSERT_TRUE(p) << p.error().message();
    c.check(*p, board);
  }
}

TEST(Prefs, SaveWritesAtOnceAndAFailedSaveKeepsTheOldFile) {
  TempDir dir;
  fixture::LogCapture log;
  // Neither folder exists, so saving has to create both.
  std::filesystem::path data = dir.path() / "not yet" / "data";
  Prefs p;
  p.language = "it";
  save_prefs(p, data);
  EXPECT_EQ(load_prefs(data).language, std::optional<std::string>("it"));
  EXPECT_TRUE(log.lines.empty());

  std::string before = fixture::read_file(data / "prefs.json");
  // A lone E9 byte is not valid UTF-8, so this path cannot be written as JSON and the save fails.
  p.libraryPath = std::filesystem::path("/media/caf\xe9");
  p.language = "es";
  save_prefs(p, data);
  // The valid change to "es" is not written either: a save replaces the whole file or leaves it
  // alone.
  EXPECT_EQ(fixture::read_file(data / "prefs.json"), before);
  // save_prefs returns nothing to check, so the one warning is how the failure shows.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].level, log::Level::Warn);
  EXPECT_EQ(log.lines[0].target, "Tessarine::store");
  EXPECT_EQ(log.lines[0].message.rfind("saving preferences: ", 0), 0u) << log.lines[0].message;
}
