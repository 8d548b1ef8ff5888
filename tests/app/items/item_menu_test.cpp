// The item card's popup menu: its entries for one item and for a selection, a link's picture
// entries, and the tag toggle.

#include "items/item_menu.hpp"

#include <QLineEdit>
#include <QMenu>

#include "dialogs/input_dialog.hpp"
#include "support/adding_fixture.hpp"
#include "support/scoped_env.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "workspace/link_previews.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;

namespace {

// The entries as text: "-" for a separator, "[x] " before a checked one, submenus in braces.
std::vector<std::string> entries(const QMenu* menu) {
  std::vector<std::string> out;
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      out.push_back("-");
      continue;
    }
    std::string text = (action->isChecked() ? "[x] " : "") + action->text().toStdString();
    if (action->menu()) {
      text += " {";
      // The function calls itself for a submenu and ends each inner entry with a semicolon, so a
      // tag menu reads "Tags {Red;-;New Tag…;}".
      for (const std::string& inner : entries(action->menu())) text += inner + ";";
      text += "}";
    }
    out.push_back(text);
  }
  return out;
}

// Searches in menu order and enters each submenu before going on to the next entry. The text must
// match exactly, the first match wins, and null means that no entry has it.
QAction* find_action(const QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
    if (action->menu())
      if (QAction* inner = find_action(action->menu(), text)) return inner;
  }
  return nullptr;
}

}  // namespace

TEST_F(AddingTest, OneItemsMenuAndASelectionsMenu) {
  start();
  const Id a = board("A");
  const Id link = bookmark(a, "", "https://example.com/");
  const Id n1 = note(a, "one"), n2 = note(a, "two");
  const Id red = *edits::ensure_tag(lib(), a, "Red");
  // The tag is set directly on the library and not through the workspace, so it leaves no undo
  // step and the labels checked later come from the menu alone.
  ASSERT_TRUE(edits::toggle_tag(lib(), {n1, n2}, red));

  ws->selection().set({n1, n2});
  // The link is not part of the selection, so building its menu makes it the only selected item
  // and the anchor. For n2 further down, which is selected, the selection of three stays.
  std::unique_ptr<QMenu> single(build_item_menu(*ws, link, nullptr));
  EXPECT_EQ(ws->selection().ids(), (std::vector<Id>{link}));
  EXPECT_EQ(ws->selection().anchor(), link);
  EXPECT_EQ(entries(single.get()),
            (std::vector<std::string>{"Open", "Open in Browser", "Copy Link", "Use Preview Image",
                                      "Use Page Screenshot", "Duplicate", "-", "Copy",
                                      "Tags {Red;-;New Tag…;}", "-", "Move to Trash"}));

  // The second board is created only now. The first menu had no other board to offer and so no
  // "Move to Board" entry.
  const Id b = board("B");
  ws->selection().set({n1, n2, link});
  std::unique_ptr<QMenu> several(build_item_menu(*ws, n2, nullptr));
  EXPECT_EQ(ws->selection().ids().size(), 3u);
  // With several targets, the entries for opening, the link and duplicating are gone, and the
  // counts appear in the texts. Red has no check mark because one of the three items lacks it.
  EXPECT_EQ(entries(several.get()),
            (std::vector<std::string>{"Copy 3 Items", "-", "Tags {Red;-;New Tag…;}",
                                      "Move to Board {B;}", "-", "Move 3 Items to Trash"}));

  // Red is on two of the three: choosing it gives it to the third; chosen again, all lose it.
  find_action(several.get(), "Red")->trigger();
  EXPECT_TRUE(lib().item(link)->tagIds == std::vector<Id>{red});
  // Built anew so that the check mark reflects the tags as they are now, when all three items have
  // Red.
  std::unique_ptr<QMenu> again(build_item_menu(*ws, n2, nullptr));
  EXPECT_TRUE(find_action(again.get(), "Red")->isChecked());
  find_action(again.get(), "Red")->trigger();
  EXPECT_TRUE(lib().item(n1)->tagIds.empty());
  EXPECT_EQ(labels(), (std::vector<std::string>{"Tag", "Tag"}));

  // The earlier menu still acts on the items it was built for. It is triggered after the labels
  // are compared, so the move cannot add to them.
  find_action(several.get(), "B")->trigger();
  EXPECT_EQ(lib().item(n1)->board, b);
}

TEST_F(AddingTest, ALinksPictureEntriesMarkWhereItsPictureCameFromAndAskForItAgain) {
  start();
  const Id a = board("A");
  const Id bare = bookmark(a, "", "https://example.com/bare");
  const Id preview = bookmark(a, "", "https://example.com/preview");
  const Id shot = bookmark(a, "", "https://example.com/shot");
  const store::AssetSource png =
      store::AssetBytes{std::vector<uint8_t>(kPng.begin(), kPng.end()), "png"};
  ASSERT_TRUE(edits::set_item_asset_file(lib(), preview, png));
  ASSERT_TRUE(edits::set_item_asset_file(lib(), shot, png));
  // Both items were given the same picture, so this flag is the only thing that tells a page
  // screenshot from a preview image, and it decides which entry gets the check mark.
  lib().items.at(shot).mut().asset->screenshot = true;

  const struct {
    Id item;
    std::vector<std::string> entries;  // the two picture entries
  } cases[] = {
      {bare, {"Use Preview Image", "Use Page Screenshot"}},
      {preview, {"[x] Use Preview Image", "Use Page Screenshot"}},
      {shot, {"Use Preview Image", "[x] Use Page Screenshot"}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<QMenu> menu(build_item_menu(*ws, c.item, nullptr));
    const std::vector<std::string> all = entries(menu.get());
    // The range below reads the entries at positions 3 and 4, after "Open", "Open in Browser" and
    // "Copy Link", so a shorter menu must stop the test.
    ASSERT_GE(all.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(all.begin() + 3, all.begin() + 5), c.entries)
        << lib().item(c.item)->url;
  }

  std::vector<std::string> photographed;
  // Replaces the taking of screenshots with a recorder that notes only the address, so the test
  // can see the request without a page being loaded.
  ws->link_previews().photograph = [&](const QString& address, const QString&, const Id&, QObject*,
                                       PageSnapshotJpeg) {
    photographed.push_back(address.toStdString());
  };
  std::unique_ptr<QMenu> menu(build_item_menu(*ws, preview, nullptr));
  {
    // Offline, so that the fetch asked for does not go out; the request is noted all the same.
    ScopedEnv offline{{"TESSARINE_OFFLINE", "1"}};
    find_action(menu.get(), "Use Preview Image")->trigger();
  }
  // Choosing the entry that is already checked is not ignored: it asks for the preview again.
  EXPECT_TRUE(ws->enrichment().metadata_refresh_requested().contains(preview));
  ScopedEnv online{{"TESSARINE_OFFLINE", nullptr}};
  find_action(menu.get(), "Use Page Screenshot")->trigger();
  // The item already has a preview picture, and choosing the other entry still asks for a
  // screenshot of its address.
  EXPECT_EQ(photographed, (std::vector<std::string>{"https://example.com/preview"}));
}

TEST_F(AddingTest, AMenuWithoutTagsOrOtherBoardsAndOneForAGoneItem) {
  start();
  const Id a = board("A");
  const Id n = note(a, "Sunset");
  std::unique_ptr<QMenu> menu(build_item_menu(*ws, n, nullptr));
  // On a board without tags a direct "Add Tag…" takes the place of the submenu. With a single
  // board there is nowhere to move to, and a note has no link entries.
  EXPECT_EQ(entries(menu.get()), (std::vector<std::string>{"Open", "Duplicate", "-", "Copy",
                                                           "Add Tag…", "-", "Move to Trash"}));
  find_action(menu.get(), "Duplicate")->trigger();
  EXPECT_EQ(lib().items.size(), 2u);
  find_action(menu.get(), "Open")->trigger();
  EXPECT_EQ(opened, (std::vector<Id>{n}));

  // An item that is gone gives an empty menu and not null, so a caller has to look at the actions
  // to know whether there is anything to show.
  std::unique_ptr<QMenu> gone(build_item_menu(*ws, Id::random(), nullptr));
  EXPECT_TRUE(gone->actions().isEmpty());
}

TEST_F(AddingTest, NewTagFromTheMenuGivesTheTypedTagToTheTargets) {
  start();
  const Id a = board("A");
  const Id n1 = note(a, "one"), n2 = note(a, "two");
  ws->selection().set({n1, n2});
  std::unique_ptr<QMenu> menu(build_item_menu(*ws, n1, nullptr));
  // The trigger returns while the dialog is still open, which lets the test find it under the
  // window and fill it in.
  find_action(menu.get(), "Add Tag…")->trigger();
  auto* dialog = window->findChild<InputDialog*>();
  ASSERT_NE(dialog, nullptr);
  dialog->input()->setText("Blue");
  dialog->confirm();
  const Board& b = *lib().board(a);
  // One tag is created and shared by both items. The size is asserted first because the lines
  // below read the first tag.
  ASSERT_EQ(b.tags.size(), 1u);
  EXPECT_EQ(lib().item(n1)->tagIds, std::vector<Id>{b.tags[0].id});
  EXPECT_EQ(lib().item(n2)->tagIds, std::vector<Id>{b.tags[0].id});
}
