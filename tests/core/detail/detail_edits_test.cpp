#include "tessarine/detail/detail_edits.hpp"

#include <gtest/gtest.h>

using namespace tessarine;

TEST(DetailEdits, WhatCountsAsAnEdit) {
  Item item = Item::create(Id::random(), ItemKind::Bookmark);
  item.title = "Title";
  item.url = "https://example.com/";
  item.brief = "brief ";
  item.text = "text\r\n";
  const detail::DetailEdits same{item.id, item.title, item.url, item.brief, item.text};
  EXPECT_FALSE(detail::inputs_differ(item, same));

  detail::DetailEdits padded = same;
  padded.title = " \u00a0Title\n";  // the title is stored trimmed
  EXPECT_FALSE(detail::inputs_differ(item, padded));

  // The other three are compared byte for byte.
  for (std::string detail::DetailEdits::*field :
       {&detail::DetailEdits::link, &detail::DetailEdits::description,
        &detail::DetailEdits::notes}) {
    detail::DetailEdits edited = same;
    edited.*field += " ";
    EXPECT_TRUE(detail::inputs_differ(item, edited));
  }
}

TEST(DetailEdits, StoredForms) {
  EXPECT_EQ(detail::stored_title("\u3000 A title \n"), "A title");
  EXPECT_EQ(detail::stored_link("  example.com "), "https://example.com/");
  EXPECT_EQ(detail::stored_link(" not a link "), "not a link");
  EXPECT_EQ(detail::stored_link(" \t"), "");
}

TEST(DetailEdits, OnlyTheTypedFieldsAreSaved) {
  const Id id = Id::random();
  const detail::DetailEdits loaded{id, "Title", "", "brief", "body\n"};
  // A sync tool rewrote the body while the view was open; the user then edited the title.
  const detail::DetailEdits on_disk{id, "Title", "", "brief", "body from elsewhere\n"};
  detail::DetailEdits typed = loaded;
  typed.title = "New title";
  EXPECT_EQ(detail::changed_texts(on_disk, loaded, typed),
            (detail::DetailEdits{id, "New title", "", "brief", "body from elsewhere\n"}));
  // Nothing typed: the item's texts as they are now, so nothing differs from it.
  EXPECT_EQ(detail::changed_texts(on_disk, loaded, loaded), on_disk);
}
