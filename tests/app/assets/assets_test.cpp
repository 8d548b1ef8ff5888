/*
 * Checks the built-in pictures: finding them by path, the common form of the program's own line
 * icons, the listing by prefix, the application picture and the drawing of an icon in a colour.
 * icon() turns a bare name into a path, Assets::load turns a path into bytes or an error, and
 * render_svg turns an icon into a pixmap. Only the last needs a running Qt application, so that
 * test starts one first.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <set>
#include <string>

#include "assets/icon_assets.hpp"
#include "support/qt_app.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {
std::string text_of(std::string_view path) {
  auto bytes = Assets::load(path);
  // A failed load and an empty asset look the same to the caller; checks that need the difference
  // ask Assets::load itself.
  if (!bytes.ok()) return {};
  return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

// Bare names, without folder or suffix, as icon() takes them. The first test also fixes their
// number, so a change to this list needs a change there.
const char* kOwnIcons[] = {"arrow-left",    "arrow-right",
                           "arrow-up-down", "bold",
                           "check",         "chevron-left",
                           "code",          "download",
                           "external-link", "eye",
                           "file",          "folder-input",
                           "folder-open",   "globe",
                           "heading-1",     "heading-2",
                           "heading-3",     "image-off",
                           "image-plus",    "images",
                           "italic",        "layout-dashboard",
                           "layout-grid",   "library",
                           "link",          "list",
                           "list-checks",   "list-ordered",
                           "loader",        "maximize",
                           "minus",         "notebook-pen",
                           "pencil",        "plus",
                           "search",        "search-x",
                           "square-code",   "star",
                           "sticky-note",   "strikethrough",
                           "text-quote",    "trash"};
}  // namespace

TEST(Assets, OwnIconsAreStrokeDrawingsOfTheSameForm) {
  ASSERT_EQ(std::size(kOwnIcons), 42u);
  for (const char* name : kOwnIcons) {
    std::string svg = text_of(icon(name).path);
    ASSERT_FALSE(svg.empty()) << name;
    // Compared as plain text: the order of the attributes is free, but single quotes or "24px"
    // would fail.
    for (const char* attribute : {"width=\"24\"", "height=\"24\"", "viewBox=\"0 0 24 24\"",
                                  "fill=\"none\"", "stroke=\"currentColor\"", "stroke-width=\"2\"",
                                  "stroke-linecap=\"round\"", "stroke-linejoin=\"round\""}) {
      EXPECT_NE(svg.find(attribute), std::string::npos) << name << " lacks " << attribute;
    }
    // The tag is left open so that it matches with or without attributes.
    EXPECT_EQ(svg.find("<text"), std::string::npos) << name;
    EXPECT_EQ(svg.find("<image"), std::string::npos) << name;
  }
}

TEST(Assets, LookupRules) {
  // The program's own eye wins over the kit's icon of the same path.
  auto own = Assets::load("icons/eye.svg");
  ASSERT_TRUE(own.ok());
  EXPECT_EQ(icon("trash").path, "icons/trash.svg");
  EXPECT_NE(text_of("icons/trash.svg"), "");

  // The kit's close icon, also with a backslash.
  EXPECT_FALSE(text_of("icons/close.svg").empty());
  EXPECT_EQ(text_of("icons\\close.svg"), text_of("icons/close.svg"));
  for (const char* kit :
       {"icons/circle-check.svg", "icons/triangle-alert.svg", "icons/circle-x.svg"}) {
    EXPECT_TRUE(Assets::load(kit).ok()) << kit;
  }

  // Paths are case-sensitive, and the error quotes the path just as it was asked for.
  auto missing = Assets::load("Icons/eye.svg");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(), "could not find asset at path \"Icons/eye.svg\"");
  // A separator at the end is not dropped, so this names no asset although "icons/eye.svg" exists.
  EXPECT_FALSE(Assets::load("icons/eye.svg\\").ok());
  EXPECT_FALSE(Assets::load("").ok());
}

TEST(Assets, ListingShowsOnlyTheKitsIconsInPathOrder) {
  auto listed = Assets::list("icons/");
  EXPECT_EQ(listed.size(), 106u);
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
  // is_sorted accepts equal neighbours, so duplicates need this check of their own.
  std::set<std::string_view> unique(listed.begin(), listed.end());
  EXPECT_EQ(unique.size(), listed.size());
  // "brand/icon.png" can be loaded, yet it is not listed.
  EXPECT_TRUE(Assets::list("brand").empty());
  EXPECT_EQ(Assets::list("").size(), 106u);
  // The prefix is matched as text and may end in the middle of a file name.
  EXPECT_EQ(Assets::list("icons/circle-").size(), 5u);
}

TEST(Assets, ApplicationPictureIs256SquareRgba) {
  auto bytes = Assets::load("brand/icon.png");
  ASSERT_TRUE(bytes.ok());
  QImage image;
  ASSERT_TRUE(image.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "PNG"));
  EXPECT_EQ(image.size(), QSize(256, 256));
  EXPECT_TRUE(image.hasAlphaChannel());
}

TEST(Assets, IconsRenderInTheGivenColour) {
  // A QPixmap needs the application object; the QImage in the test above does not.
  test::qt_app();
  QPixmap pixmap = render_svg(icon("plus"), QSize(24, 24), QColor(255, 0, 0));
  ASSERT_FALSE(pixmap.isNull());
  QImage image = pixmap.toImage();
  // The centre of the plus sign is stroked.
  EXPECT_EQ(image.pixelColor(12, 12).red(), 255);
  // Red at 255 would also be true of white; green at 0 shows that the given colour was used.
  EXPECT_EQ(image.pixelColor(12, 12).green(), 0);
  // The corner lies outside the strokes and must stay transparent, with no background painted.
  EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
  // An unknown path gives a null pixmap, which callers can test for.
  EXPECT_TRUE(render_svg(SvgElement{"icons/none.svg"}, QSize(8, 8), Qt::black).isNull());
}
