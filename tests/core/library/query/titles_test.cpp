/*
 * Checks how a title is found for an item, a web address and a tag. display_title is tried on each
 * rung of its fallback: the typed title, then one derived from text or address, then a name for
 * the kind. url_host, tested by itself, supplies the bookmark's rung.
 */
#include "tessarine/library/model/titles.hpp"

#include <gtest/gtest.h>

#include "query_fixture.hpp"

using namespace tessarine;

namespace {

Item make(ItemKind kind, std::string title, std::string text, std::string url = "") {
  Item i = Item::create(Id::random(), kind);
  i.title = std::move(title);
  i.text = std::move(text);
  i.url = std::move(url);
  return i;
}

}  // namespace

TEST(Titles, DisplayTitleFallsBackStepByStep) {
  const std::string hundred(100, 'x');
  const std::string eighty(80, 'y');
  struct Case {
    Item item;
    const char* want;
  } cases[] = {
      {make(ItemKind::Note, "  Kept as typed  ", "ignored"), "Kept as typed"},
      {make(ItemKind::Note, " \t", "\n  \n## Shopping list\nmilk"), "Shopping list"},
      {make(ItemKind::Note, "", "> - * quoted bullet"), "quoted bullet"},
      {make(ItemKind::Note, "", "###"), ""},
      {make(ItemKind::Note, "", hundred), nullptr},
      {make(ItemKind::Note, "", eighty), nullptr},
      {make(ItemKind::Bookmark, "", "", "https://www.example.com/page"), "example.com"},
      {make(ItemKind::Bookmark, "", "", "https://wwwx.example.com/"), "wwwx.example.com"},
      {make(ItemKind::Bookmark, "", "", "not an address"), "not an address"},
      {make(ItemKind::Image, "", "", ""), "Image"},
      {make(ItemKind::Note, "", "  \n\t"), "Untitled note"},
      {make(ItemKind::Bookmark, "", ""), "Bookmark"},
      {make(ItemKind::Document, "", ""), "Document"},
  };
  // These two rows have a null `want` and are reached by index, so a row added above them shifts
  // both. A line of 100 characters is cut to 80 plus an ellipsis; one of exactly 80 stays whole.
  EXPECT_EQ(display_title(cases[4].item), std::string(80, 'x') + "\u2026");
  EXPECT_EQ(display_title(cases[5].item), eighty);
  for (const auto& c : cases) {
    if (c.want) {
      EXPECT_EQ(display_title(c.item), c.want) << c.item.title << "|" << c.item.text;
    }
  }
  // No derived title and an empty one differ: a note holding just "#" derives "", and
  // display_title shows that, as in the "###" row, instead of going on to "Untitled note".
  EXPECT_FALSE(derived_title(make(ItemKind::Image, "", "")).has_value());
  EXPECT_EQ(derived_title(make(ItemKind::Note, "", "#")), std::optional<std::string>(""));
}

TEST(Titles, UrlHost) {
  struct Case {
    const char* in;
    std::optional<std::string> host;
  } cases[] = {
      {"https://www.Example.com/x", "example.com"},
      {"http://WWW.example.com", "example.com"},
      {"https://www.", ""},
      {"https://m\xc3\xbcnchen.de", "xn--mnchen-3ya.de"},
      {"http://[::1]:80/", "[::1]"},
      {"mailto:a@b.c", std::nullopt},
      {"file:///tmp/x", std::nullopt},
      {"example.com", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(url_host(c.in), c.host) << c.in;

  // A host longer than DNS allows is no host: the bookmark shows its address as it stands.
  std::string labels;
  while (labels.size() < 4'000'000) labels += "xn--mnchen-3ya.";
  // Each label adds 15 characters, so the loop stops at 4,000,005.
  const std::string url = "https://" + labels + "de/";
  EXPECT_EQ(url_host(url), std::nullopt);
  // The 80-character cut made for note text does not apply to an address shown whole.
  EXPECT_EQ(display_title(make(ItemKind::Bookmark, "", "", url)), url);
}

TEST(Titles, TagTitle) {
  fixture::MemLibrary m;
  Board& b = m.board("b");
  Id red = m.tag(b, "Red");
  // The lookup needs both ids to fit: an unknown tag on a known board and a known tag on an
  // unknown board each give no title.
  EXPECT_EQ(tag_title(m.lib, b.id, red), std::optional<std::string>("Red"));
  EXPECT_EQ(tag_title(m.lib, b.id, Id::random()), std::nullopt);
  EXPECT_EQ(tag_title(m.lib, Id::random(), red), std::nullopt);
}
