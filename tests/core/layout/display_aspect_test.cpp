/*
 * Checks the width-to-height ratio display_aspect gives an item. Two helpers build the items, and
 * one loop compares the table's ratios and names the row that fails. An image or document with
 * both sides known gives width / height; the fallbacks differ by kind.
 */
#include "tessarine/layout/display_aspect.hpp"

#include <gtest/gtest.h>

using namespace tessarine;

namespace {

// Left out, asset_size gives an item with no asset at all; {0, 0} gives one with an asset of
// unknown size. The bookmark rows need the difference: 1.25 with an asset, 1.6 without.
Item item(ItemKind kind, std::optional<std::pair<uint32_t, uint32_t>> asset_size = std::nullopt) {
  Item it = Item::create(Id::random(), kind);
  if (asset_size) {
    it.asset = Asset{};
    it.asset->width = asset_size->first;
    it.asset->height = asset_size->second;
  }
  return it;
}

Item note(std::string title, std::string text) {
  Item it = item(ItemKind::Note);
  it.title = std::move(title);
  it.text = std::move(text);
  return it;
}

// A note's title and text are counted together: 19 + 100 = 119 stays at 1.2, 20 + 100 = 120 turns
// to 0.85.
TEST(DisplayAspect, ByKind) {
  struct Case {
    const char* name;
    Item item;
    float aspect;
  } cases[] = {
      {"image with size", item(ItemKind::Image, {{1600, 900}}), 1600.0f / 900.0f},
      {"image without asset", item(ItemKind::Image), 1.0f},
      {"image of unknown height", item(ItemKind::Image, {{1600, 0}}), 1.0f},
      {"image of unknown width", item(ItemKind::Image, {{0, 900}}), 1.0f},
      {"panorama is not clamped here", item(ItemKind::Image, {{10000, 100}}), 100.0f},
      {"document with size", item(ItemKind::Document, {{595, 842}}), 595.0f / 842.0f},
      {"document of unknown size", item(ItemKind::Document, {{0, 0}}), 0.707f},
      {"bookmark with preview", item(ItemKind::Bookmark, {{0, 0}}), 1.25f},
      {"bookmark without", item(ItemKind::Bookmark), 1.6f},
      {"short note", note("Plan", "milk"), 1.2f},
      {"119 characters", note(std::string(19, 't'), std::string(100, 'x')), 1.2f},
      {"120 characters", note(std::string(20, 't'), std::string(100, 'x')), 0.85f},
      // 100 two-byte characters count 100, not 200.
      {"characters, not bytes",
       note("",
            [] {
              std::string s;
              for (int i = 0; i < 100; ++i) s += "\xc3\xa9";
              return s;
            }()),
       1.2f},
      {"untrimmed blanks count", note("   ", std::string(117, ' ')), 0.85f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(layout::display_aspect(c.item), c.aspect) << c.name;
}

}  // namespace
