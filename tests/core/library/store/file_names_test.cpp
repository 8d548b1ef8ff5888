/*
 * Runs tables of inputs through the functions that take file names, stems, parents and extensions
 * out of a path, recognise the drop folder and turn a title into a file name. They work on text
 * alone, so no file has to exist. Bytes that are not valid UTF-8 appear in the tables on purpose,
 * because names from disk can hold them.
 */
#include "tessarine/library/store/file_names.hpp"

#include <gtest/gtest.h>

using namespace tessarine;

// A trailing "/" or "/." is skipped, so "dir/sub/." still gives "sub". The stem loses only what
// follows the last dot, and a leading dot does not count: ".bashrc" stays whole. Where no name is
// left, as in "a/..", the whole text comes back and the stem is empty. An invalid byte becomes
// U+FFFD.
TEST(FileNames, TextsOfPaths) {
  struct Case {
    std::string path;
    std::string name;
    std::string stem;
  } cases[] = {
      {"/tmp/photo.final.JPG", "photo.final.JPG", "photo.final"},
      {"notes.md", "notes.md", "notes"},
      {"dir/.bashrc", ".bashrc", ".bashrc"},
      {"dir/archive.", "archive.", "archive"},
      {"dir/sub/", "sub", "sub"},
      {"dir/sub/.", "sub", "sub"},
      {"/", "/", ""},
      {"a/..", "a/..", ""},
      {"bad\xFFname.png", "bad\xEF\xBF\xBDname.png", "bad\xEF\xBF\xBDname"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store::file_name_text(c.path), c.name) << c.path;
    EXPECT_EQ(store::file_stem_text(c.path), c.stem) << c.path;
  }
}

TEST(FileNames, ParentsAndExtensions) {
  struct Case {
    std::string path;
    // Keeps two cases apart: "file.tar.gz" has a parent that is empty, while "/" and "" have none.
    std::optional<std::string> parent;
    std::string extension;
  } cases[] = {
      {"/a/b.png", "/a", "png"}, {"/a", "/", ""},        {"file.tar.gz", "", "gz"},
      {"/", std::nullopt, ""},   {"", std::nullopt, ""}, {"a/b/", "a", ""},
      {"a/..", "a", ""},         {"x.\xFF", "", ""},     {".env", "", ""},
  };
  for (const auto& c : cases) {
    auto parent = store::path_parent(c.path);
    EXPECT_EQ(parent ? std::optional<std::string>(parent->string()) : std::nullopt, c.parent)
        << c.path;
    // An extension that is not valid UTF-8 gives an empty text, where a name would get the
    // replacement character.
    EXPECT_EQ(store::path_extension_text(c.path), c.extension) << c.path;
  }
}

// The file must lie directly in a folder with exactly this name, case included. Neither the folder
// itself nor a file one level deeper counts.
TEST(FileNames, DropFolder) {
  struct Case {
    const char* path;
    bool inside;
  } cases[] = {
      {"/tmp/tessarine-drop/picture.png", true},
      {"tessarine-drop/x", true},
      {"/tmp/tessarine-drop", false},
      {"/tmp/tessarine-drop/sub/x.png", false},
      {"/tmp/Tessarine-Drop/x.png", false},
      {"x.png", false},
      {"/tessarine-drop", false},
  };
  for (const auto& c : cases) EXPECT_EQ(store::in_drop_folder(c.path), c.inside) << c.path;
}

// The order of steps shows in the results. ". .Report. ." loses its outer dots, then the spaces,
// and the dots that appear next stay. The cut comes last: 119 letters plus " y" are cut to 120
// characters and keep the space at the end.
TEST(FileNames, SafeFileName) {
  // Some literals below are split because a hex escape takes in each hex digit that follows it,
  // such as the "c" after \x7F.
  struct Case {
    const char* name;
    std::string title;
    std::string expected;
  } cases[] = {
      {"plain title", "Summer Trip", "Summer Trip"},
      {"reserved characters and outer spaces", "  a/b: c? ", "a-b- c-"},
      {"every reserved character", "\"*/:<>?\\|", "---------"},
      {"control characters become spaces",
       "a\tb\x7F"
       "c\xC2\x85"
       "d",
       "a b c d"},
      {"only dots and spaces", " . .. . ", "Untitled"},
      {"dots and spaces trimmed once", ". .Report. .", ".Report."},
      {"what is left is only dots", ". .. .", "Untitled"},
      {"dots around a name", "...notes...", "notes"},
      {"empty", "", "Untitled"},
      {"unicode spaces are trimmed",
       "\xE3\x80\x80"
       "Board\xC2\xA0",
       "Board"},
      {"cut at 120 characters, not bytes", std::string(130, 'x'), std::string(120, 'x')},
      {"cut is not trimmed again", std::string(119, 'x') + " y", std::string(119, 'x') + " "},
      {"invalid utf-8 is replaced", "a\xFF", "a\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(store::safe_file_name(c.title), c.expected) << c.name;

  // Each é takes two bytes, so 200 of them are 400 bytes. The limit of 120 counts characters and
  // leaves 240 bytes; a limit on bytes would leave only 60 letters.
  std::string accented;
  for (int i = 0; i < 200; ++i) accented += "\xC3\xA9";  // é
  std::string expected;
  for (int i = 0; i < 120; ++i) expected += "\xC3\xA9";
  EXPECT_EQ(store::safe_file_name(accented), expected);
}
