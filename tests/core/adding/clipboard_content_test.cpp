/*
 * Checks two hash functions and the choice of what a paste will add. The hash tests compare with
 * fixed values and look for collisions among short texts. The paste tests build clipboard entries
 * with small helpers, pass them to plan_paste and look at which alternative the returned variant
 * holds. Files win over everything else, a picture wins over short one-line text, longer text wins
 * over a picture, and no entries give an empty plan.
 */
#include "tessarine/clipboard/clipboard_content.hpp"

#include <gtest/gtest.h>

#include "tessarine/adding/paste_plan.hpp"
#include "tessarine/base/seahash.hpp"

namespace tessarine {
namespace {

// The hash is compared as eight separate bytes, which pins their order as well as the value. Empty
// text has a hash of its own and is not a special case for callers.
TEST(TextHash, MatchesTheKnownValues) {
  struct Case {
    const char* text;
    std::array<uint8_t, 8> hash;
  };
  const Case cases[] = {
      {"", {0x6B, 0x42, 0xFB, 0xFA, 0xA7, 0x66, 0xAB, 0x0B}},
      {"hello", {0xAF, 0x0E, 0xB0, 0x01, 0x5D, 0x69, 0xDB, 0xBD}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(clipboard::clipboard_text_hash(c.text), c.hash);
  }
}

// The known text is 18 bytes long: two words of 8 bytes and 2 bytes left over.
TEST(Seahash, WholeWordsPartialWordsAndSeveralRounds) {
  // Published SeaHash value; the text covers two full words and a partial one.
  EXPECT_EQ(seahash("to be or not to be"), 0x1b993a826f4ae575ULL);
  // Lengths around the word and round boundaries hash differently and deterministically.
  std::string text;
  std::vector<uint64_t> seen;
  // The text is hashed before it grows, so round n hashes exactly n bytes, starting with the empty
  // string. Each text is a prefix of the next, so a hash that ignored its tail or its length would
  // repeat a value. Length 40 goes one word past a full round of 32 bytes.
  for (int n = 0; n <= 40; ++n) {
    uint64_t h = seahash(text);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), h), 0) << n;
    seen.push_back(h);
    text.push_back(static_cast<char>('a' + n % 26));
  }
}

clipboard::ClipboardContent content(std::vector<clipboard::ClipboardEntry> entries) {
  return {std::move(entries)};
}
clipboard::ClipboardText text(std::string t) { return {std::move(t), std::nullopt}; }
// The three bytes are no real picture, so a plan must not depend on decoding them.
clipboard::ClipboardImage picture(
    clipboard::ClipboardImageFormat format = clipboard::ClipboardImageFormat::Png) {
  return clipboard::clipboard_image(format, {1, 2, 3});
}

TEST(PastePlan, FilesThenPictureThenText) {
  // These two lengths sit on either side of the limit: 299 bytes still count as a caption beside a
  // picture, 300 count as the content itself.
  const std::string short_text(299, 'a');
  const std::string long_text(300, 'a');
  struct Case {
    const char* name;
    clipboard::ClipboardContent content;
    const char* expect;  // "nothing", "files", "picture", "text"
    // Only read for cases that expect "text"; the default lets the others leave it out.
    std::string text = {};
  };
  // A line feed outweighs the picture at any length, as "a\nb" with its 3 bytes shows. Pasted text
  // is passed on untrimmed, blanks included.
  const Case cases[] = {
      {"empty", content({}), "nothing"},
      {"files with text and picture",
       content({text("caption"), clipboard::ClipboardPaths{{"/a.png"}}, picture(),
                clipboard::ClipboardPaths{{"/b"}}}),
       "files"},
      {"picture alone", content({picture()}), "picture"},
      {"picture with short one-line text", content({text(short_text), picture()}), "picture"},
      {"picture with 300-byte text", content({text(long_text), picture()}), "text", long_text},
      {"picture with text holding a line feed", content({text("a\nb"), picture()}), "text", "a\nb"},
      {"text alone", content({text("  hello ")}), "text", "  hello "},
      {"first text wins", content({text("one"), text("two")}), "text", "one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    adding::PastePlan plan = adding::plan_paste(c.content);
    // The last label is reached by elimination, when none of the three tested alternatives is
    // held.
    std::string kind = std::holds_alternative<adding::PasteNothing>(plan)   ? "nothing"
                       : std::holds_alternative<adding::PasteFiles>(plan)   ? "files"
                       : std::holds_alternative<adding::PastePicture>(plan) ? "picture"
                                                                            : "text";
    EXPECT_EQ(kind, c.expect);
    if (auto* t = std::get_if<adding::PasteText>(&plan)) {
      EXPECT_EQ(t->text, c.text);
    }
  }
}

// Paths are joined entry by entry and keep their order inside each entry, so a second paths entry
// is not dropped.
TEST(PastePlan, FilesGatheredFromEveryPathsEntryInOrder) {
  auto plan = adding::plan_paste(
      content({clipboard::ClipboardPaths{{"/a", "/b"}}, clipboard::ClipboardPaths{{"/c"}}}));
  ASSERT_TRUE(std::holds_alternative<adding::PasteFiles>(plan));
  EXPECT_EQ(std::get<adding::PasteFiles>(plan).paths,
            (std::vector<std::filesystem::path>{"/a", "/b", "/c"}));
}

// The extension is a hint for storing the picture. Ico and Pbm have no hint of their own and get
// "png", while their bytes are still passed on unchanged.
TEST(PastePlan, PictureKeepsItsBytesAndGetsTheHintOfItsFormat) {
  struct Case {
    clipboard::ClipboardImageFormat format;
    const char* extension;
  };
  const Case cases[] = {
      {clipboard::ClipboardImageFormat::Png, "png"},
      {clipboard::ClipboardImageFormat::Jpeg, "jpg"},
      {clipboard::ClipboardImageFormat::WebP, "webp"},
      {clipboard::ClipboardImageFormat::Gif, "gif"},
      {clipboard::ClipboardImageFormat::Svg, "svg"},
      {clipboard::ClipboardImageFormat::Bmp, "bmp"},
      {clipboard::ClipboardImageFormat::Tiff, "tiff"},
      {clipboard::ClipboardImageFormat::Ico, "png"},
      {clipboard::ClipboardImageFormat::Pbm, "png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    // The first picture is the one pasted.
    auto plan = adding::plan_paste(
        content({picture(c.format), picture(clipboard::ClipboardImageFormat::Gif)}));
    // Asserted because std::get throws when the variant holds another alternative.
    ASSERT_TRUE(std::holds_alternative<adding::PastePicture>(plan));
    EXPECT_EQ(std::get<adding::PastePicture>(plan).picture.extension, c.extension);
    EXPECT_EQ(std::get<adding::PastePicture>(plan).picture.bytes, (std::vector<uint8_t>{1, 2, 3}));
  }
}

}  // namespace
}  // namespace tessarine
