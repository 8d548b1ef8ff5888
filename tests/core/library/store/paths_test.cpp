/*
 * Pins down the folder layout of a library and the rules for comparing and shortening paths. One
 * test builds paths from two fixed ids and checks them against literal text; the others run tables
 * of inputs with expected answers. The paths are only names here: nothing in these tests creates
 * them on disk.
 */
#include "tessarine/library/store/paths.hpp"

#include <gtest/gtest.h>

using namespace tessarine;

TEST(Paths, LayoutOfALibraryFolder) {
  Id b = *Id::parse("7c9e6679-7425-40de-944b-e07fc1f90ae7");
  Id i = *Id::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
  EXPECT_EQ(store::manifest_path("lib"), "lib/library.json");
  EXPECT_EQ(store::board_dir("lib", b), "lib/boards/7c9e6679-7425-40de-944b-e07fc1f90ae7");
  EXPECT_EQ(store::items_dir("lib", b), "lib/boards/7c9e6679-7425-40de-944b-e07fc1f90ae7/items");
  EXPECT_EQ(store::board_json_path("lib", b),
            "lib/boards/7c9e6679-7425-40de-944b-e07fc1f90ae7/board.json");
  EXPECT_EQ(store::item_path("lib", b, i),
            "lib/boards/7c9e6679-7425-40de-944b-e07fc1f90ae7/items/"
            "0f8fad5b-d9cb-469f-a165-70867728950e.json");
  // Cutting the root off a full path must give the same text as building the relative path
  // directly, also when the root ends in a slash.
  EXPECT_EQ(store::relative_path("lib", store::item_path("lib", b, i)), store::item_rel_path(b, i));
  EXPECT_EQ(store::relative_path("/x/lib/", store::board_json_path("/x/lib/", b)),
            store::board_rel_path(b));
}

TEST(Paths, RelativePaths) {
  struct Case {
    const char* root;
    const char* path;
    // A path outside the root comes back unchanged, while one inside also loses empty and "."
    // components.
    const char* rel;
  } cases[] = {
      {"/lib", "/lib/boards/x/board.json", "boards/x/board.json"},
      {"/lib/", "/lib//boards/./x", "boards/x"},
      {"lib", "lib/a", "a"},
      {"/lib", "/library/a", "/library/a"},  // a longer name is not the same component
      {"/lib", "/other/a", "/other/a"},
      {"/lib", "lib/a", "lib/a"},
      {"/", "/a/b", "a/b"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(store::relative_path(c.root, c.path), c.rel) << c.root << " " << c.path;
}

TEST(Paths, SamePath) {
  EXPECT_TRUE(store::same_path("/a/b", "/a/b"));
  EXPECT_TRUE(store::same_path("/a/b/", "/a/b"));
  EXPECT_TRUE(store::same_path("/a//b", "/a/./b"));
  // A leading slash counts, unlike a trailing or doubled one.
  EXPECT_FALSE(store::same_path("/a/b", "a/b"));
  EXPECT_FALSE(store::same_path("/a/b", "/a/c"));
  EXPECT_FALSE(store::same_path("/a/b/..", "/a"));  // no resolution of ".."
}

TEST(Paths, PlainFileNames) {
  struct Case {
    // Held as std::string because the last name contains a zero byte; a plain char pointer would
    // end at "a", which is an acceptable name.
    std::string name;
    bool plain;
  } cases[] = {
      {"photo.jpg", true},    {".hidden", true},
      {"a b", true},          {"", false},
      {".", false},           {"..", false},
      {"a/b", false},         {"../x", false},
      {"/etc/passwd", false}, {std::string("a\0b", 3), false},
  };
  for (const auto& c : cases) EXPECT_EQ(store::is_plain_file_name(c.name), c.plain) << c.name;
}
