#include "tessarine/detail/detail_edits.hpp"

#include <gtest/gtest.h>

using namespace tessarine;

TEST(DetailEdits, WhatCountsAsAnEdit) {
  Item item = Item::create(Id::random(), ItemKind::Bookmark);
  item.title = "Title";
  item.url = "https://example.com/";
  item.brief = "brief ";
  item.text = "text\r\n";
  const DetailEdits same{item.id, item.title, item.url, item.brief, item.text};
  EXPECT_FALSE(inputs_differ(item, same));

  DetailEdits padded = same;
  padded.title = " \u00a0Title\n";  // the title is stored trimmed
  EXPECT_FALSE(inputs_differ(item, padded));

  // The other three are compared byte for byte.
  for (std::string DetailEdits::*field :
       {&DetailEdits::link, &DetailEdits::description, &DetailEdits::notes}) {
    DetailEdits edited = same;
    edited.*field += " ";
    EXPECT_TRUE(inputs_differ(item, edited));
  }
}

TEST(DetailEdits, StoredForms) {
  EXPECT_EQ(stored_title("\u3000 A title \n"), "A title");
  EXPECT_EQ(stored_link("  example.com "), "https://example.com/");
  EXPECT_EQ(stored_link(" not a link "), "not a link");
  EXPECT_EQ(stored_link(" \t"), "");
}

TEST(DetailEdits, OnlyTheTypedFieldsAreSaved) {
  const Id id = Id::random();
  const DetailEdits loaded{id, "Title", "", "brief", "body\n"};
  // A sync tool rewrote the body while the view was open; the user then edited the title.
  const DetailEdits on_disk{id, "Title", "", "brief", "body from elsewhere\n"};
  DetailEdits typed = loaded;
  typed.title = "New title";
  EXPECT_EQ(changed_texts(on_disk, loaded, typed),
            (DetailEdits{id, "New title", "", "brief", "body from elsewhere\n"}));
  // Nothing typed: the item's texts as they are now, so nothing differs from it.
  EXPECT_EQ(changed_texts(on_disk, loaded, loaded), on_disk);
}
