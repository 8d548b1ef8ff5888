/*
 * Covers both directions of the stored library location: set_library_location writes a chosen
 * folder into the preferences, and resolve_library_location turns the preferences back into a
 * folder at start-up. The default folder is represented by the absence of a path, and an unusable
 * path falls back to it.
 */
#include "store/library_location.hpp"

#include <gtest/gtest.h>

#include "scratch.hpp"

using namespace tessarine;
using namespace tessarine::app;
namespace fs = std::filesystem;

TEST(LibraryLocation, SwitchingStoresThePathAndTheDefaultStoresNothing) {
  const fs::path data = "/home/u/.local/share/Tessarine";
  const fs::path def = default_library_folder(data);
  EXPECT_EQ(def, "/home/u/.local/share/Tessarine/Tessarine Library");
  // Doubled slashes, a trailing slash and a "." part must still be recognised as the default; a
  // plain string comparison would store them as another folder.
  for (const fs::path& spelled :
       {def, fs::path("/home/u/.local//share/Tessarine/Tessarine Library/"),
        fs::path("/home/u/.local/./share/Tessarine/Tessarine Library")}) {
    Prefs p;
    p.libraryPath = "/elsewhere";
    p.libraryBookmark = "AAAA";
    set_library_location(p, spelled, def);
    EXPECT_FALSE(p.libraryPath) << spelled;
    EXPECT_FALSE(p.libraryBookmark) << spelled;
  }
  Prefs p;
  p.libraryBookmark = "AAAA";
  set_library_location(p, "/mnt/boards", def);
  EXPECT_EQ(p.libraryPath, std::optional<fs::path>("/mnt/boards"));
  // Choosing a new folder also drops the old bookmark, which belonged to another place.
  EXPECT_FALSE(p.libraryBookmark);
  EXPECT_FALSE(bookmark_data("/mnt/boards"));
}

TEST(LibraryLocation, StartUpUsesAnExistingAbsolutePathElseTheDefault) {
  test::TempDir dir;
  const fs::path data = dir.path() / "data";
  const fs::path chosen = dir.path() / "chosen";
  // Only this folder is created, so "gone" fails for not existing and the relative "chosen" for
  // not being absolute.
  fs::create_directories(chosen);
  const fs::path def = data / "Tessarine Library";
  struct Case {
    std::optional<fs::path> path;
    std::optional<std::string> bookmark;
    fs::path want;
  } cases[] = {
      {std::nullopt, std::nullopt, def},        {chosen, std::nullopt, chosen},
      {chosen, "not base64 at all!", chosen},  // a stored bookmark is kept but never used
      {dir.path() / "gone", std::nullopt, def}, {fs::path("chosen"), std::nullopt, def},
  };
  for (const auto& c : cases) {
    Prefs p;
    p.libraryPath = c.path;
    p.libraryBookmark = c.bookmark;
    EXPECT_EQ(resolve_library_location(p, data), c.want);
    // Falling back does not touch the preferences: a path that is missing now stays stored.
    EXPECT_EQ(p.libraryPath, c.path);
    EXPECT_EQ(p.libraryBookmark, c.bookmark);
  }
}
