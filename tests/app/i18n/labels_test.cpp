/*
 * Checks the labels that views show for items and sort orders. A title drawn from the item's own
 * content wins, and a translated name for its kind stands in when there is none. These functions
 * take no language argument but read the current one, so each test sets TESSARINE_LANG and then
 * calls init_language before comparing texts.
 */
#include "i18n/labels.hpp"

#include <gtest/gtest.h>

#include "i18n/current_language.hpp"
#include "i18n/language_choice.hpp"
#include "support/scoped_env.hpp"

using namespace tessarine::app;

namespace tessarine {
namespace {

TEST(ItemDisplayTitle, DerivedTitleElseTranslatedKindFallback) {
  ScopedEnv env{{"TESSARINE_LANG", "en"}};
  ASSERT_EQ(init_language(std::nullopt), Language::English);
  struct Case {
    std::optional<std::string> derived;
    ItemKind kind;
    const char* expected;
  };
  // Only a missing title brings the fallback; an empty string is a title and is shown as it is.
  const Case cases[] = {
      {std::nullopt, ItemKind::Image, "Image"},
      {std::nullopt, ItemKind::Note, "Untitled note"},
      {std::nullopt, ItemKind::Bookmark, "Bookmark"},
      {std::nullopt, ItemKind::Document, "Document"},
      {"example.com", ItemKind::Bookmark, "example.com"},
      // A heading line of only "#" derives an empty title, which is still the title.
      {"", ItemKind::Note, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(item_display_title(c.derived, c.kind), c.expected);
  }
}

TEST(ItemDisplayTitle, FromTheItemsOwnTexts) {
  ScopedEnv env{{"TESSARINE_LANG", "en"}};
  ASSERT_EQ(init_language(std::nullopt), Language::English);
  Item note;
  note.kind = ItemKind::Note;
  EXPECT_EQ(item_display_title(note), "Untitled note");
  // The heading mark and the second line are dropped from the title.
  note.text = "# Trip ideas\nmore";
  EXPECT_EQ(item_display_title(note), "Trip ideas");
  Item link;
  link.kind = ItemKind::Bookmark;
  link.url = "https://www.example.com/page";
  EXPECT_EQ(item_display_title(link), "example.com");
}

TEST(ItemDisplayTitle, FollowsTheCurrentLanguage) {
  ScopedEnv env{{"TESSARINE_LANG", "de"}};
  ASSERT_EQ(init_language(std::nullopt), Language::German);
  EXPECT_EQ(item_display_title(std::nullopt, ItemKind::Note), "Unbenannte Notiz");
  EXPECT_EQ(item_display_title(std::nullopt, ItemKind::Bookmark), "Lesezeichen");
  Item image;
  image.kind = ItemKind::Image;
  EXPECT_EQ(item_display_title(image), "Bild");
  // The current language outlives this test, so English is put back for tests that run later in
  // the same process.
  ScopedEnv back{{"TESSARINE_LANG", "en"}};
  init_language(std::nullopt);
}

TEST(SortLabel, NamesEachOrderInTheCurrentLanguage) {
  ScopedEnv env{{"TESSARINE_LANG", "fr"}};
  ASSERT_EQ(init_language(std::nullopt), Language::French);
  EXPECT_EQ(sort_label(query::SortOrder::Custom), "Manuel");
  EXPECT_EQ(sort_label(query::SortOrder::Newest), "Plus récents d’abord");
  EXPECT_EQ(sort_label(query::SortOrder::Oldest), "Plus anciens d’abord");
  EXPECT_EQ(sort_label(query::SortOrder::Title), "Titre");
  EXPECT_EQ(sort_label(query::SortOrder::Kind), "Type");
  // Switching within one test shows that labels are looked up at each call, not kept from the
  // first.
  ScopedEnv back{{"TESSARINE_LANG", "en"}};
  ASSERT_EQ(init_language(std::nullopt), Language::English);
  EXPECT_EQ(sort_label(query::SortOrder::Custom), "Manual");
  EXPECT_EQ(sort_label(query::SortOrder::Title), "Title");
}

}  // namespace
}  // namespace tessarine
