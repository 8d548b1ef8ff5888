#include "tessarine/library/edits/add_text.hpp"

#include <gtest/gtest.h>

#include "support/disk_library.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using fixture::DiskLibrary;

namespace {

// Returns a reference into d's library, so d must outlive it. The count is an EXPECT because an
// ASSERT needs a void function; with nothing added, at(0) throws.
const Item& only_added(const DiskLibrary& d, const edits::AddResult& r) {
  EXPECT_EQ(r.added.size(), 1u);
  return *d.lib.items.at(r.added.at(0));
}

}  // namespace

TEST(AddText, LinksBecomeBookmarksAndOtherTextNotes) {
  struct Case {
    const char* text;
    ItemKind kind;
    const char* url;   // bookmarks
    const char* note;  // notes
  } cases[] = {
      {"  https://example.com/a b?c  ", ItemKind::Note, "", "https://example.com/a b?c"},
      {"\thttps://Example.com/page\n", ItemKind::Bookmark, "https://example.com/page", ""},
      {"http://localhost:8000", ItemKind::Bookmark, "http://localhost:8000/", ""},
      {"example.com", ItemKind::Note, "", "example.com"},
      {"HTTPS://EXAMPLE.COM", ItemKind::Note, "", "HTTPS://EXAMPLE.COM"},
      {"https://intranet", ItemKind::Note, "", "https://intranet"},
      {"Buy milk\nand bread", ItemKind::Note, "", "Buy milk\nand bread"},
  };
  for (const auto& c : cases) {
    DiskLibrary d;
    const Id board = d.board("Inbox").id;
    // An item already on the board gives the order check below something to come before.
    const Id older = d.item(board).id;
    auto r = edits::add_text(d.lib, board, c.text);
    ASSERT_TRUE(r) << c.text;
    const Item& item = only_added(d, *r);
    EXPECT_EQ(item.kind, c.kind) << c.text;
    EXPECT_EQ(item.url, c.url) << c.text;
    EXPECT_EQ(item.text, c.note) << c.text;
    EXPECT_EQ(item.title, "");
    EXPECT_EQ(r->bookmarks.size(), c.kind == ItemKind::Bookmark ? 1u : 0u);
    EXPECT_TRUE(r->messages.empty());
    EXPECT_LT(item.order, d.lib.items.at(older)->order);  // first in custom order
    EXPECT_TRUE(d.lib.stamps.count(store::item_rel_path(board, item.id)));
  }
}

// U+3000, the ideographic space, is trimmed like the ASCII blanks, which leaves no text to make a
// note of.
TEST(AddText, WhiteSpaceAddsAndReportsNothing) {
  DiskLibrary d;
  const Id board = d.board("b").id;
  auto r = edits::add_text(d.lib, board, " \n\t\u3000 ");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->added.empty() && r->bookmarks.empty() && r->imports.empty() &&
              r->messages.empty());
  EXPECT_TRUE(d.lib.items.empty());
}

// The same cause comes back in two ways: a note fails the whole call, while a link succeeds with a
// message that names the address in its normal form, slash included.
TEST(AddText, AMissingBoardFailsANoteAndIsReportedForALink) {
  DiskLibrary d;
  auto note = edits::add_text(d.lib, Id::random(), "a note");
  ASSERT_FALSE(note);
  EXPECT_EQ(note.error().message(), "board not found");
  auto link = edits::add_text(d.lib, Id::random(), "https://example.com");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->messages, std::vector<std::string>{"https://example.com/: board not found"});
  EXPECT_TRUE(link->added.empty());
}

TEST(AddBookmark, NormalFormAndTitle) {
  struct Case {
    const char* text;
    std::optional<std::string> title;
    const char* url;
    const char* stored_title;
  } cases[] = {
      {"HTTPS://EXAMPLE.COM", std::nullopt, "https://example.com/", ""},
      {"example.com/x", std::string("Example"), "https://example.com/x", "Example"},
      {"https://example.com", std::string("https://example.com/"), "https://example.com/", ""},
      {"https://example.com", std::string("https://example.com"), "https://example.com/",
       "https://example.com"},
      {"https://example.com", std::string(""), "https://example.com/", ""},
  };
  for (const auto& c : cases) {
    DiskLibrary d;
    const Id board = d.board("b").id;
    // There is no error to test here: a refusal shows only in messages, with added left empty.
    edits::AddResult r = edits::add_bookmark(d.lib, board, c.text, c.title);
    const Item& item = only_added(d, r);
    EXPECT_EQ(r.bookmarks, r.added);
    EXPECT_EQ(item.kind, ItemKind::Bookmark);
    EXPECT_EQ(item.url, c.url);
    EXPECT_EQ(item.title, c.stored_title);
  }
  DiskLibrary d;
  const Id board = d.board("b").id;
  // The message quotes the text as typed, blanks included.
  edits::AddResult bad = edits::add_bookmark(d.lib, board, " ftp://example.com ", std::nullopt);
  EXPECT_EQ(bad.messages, std::vector<std::string>{" ftp://example.com : not a web address"});
  EXPECT_TRUE(bad.added.empty());
  EXPECT_TRUE(d.lib.items.empty());
}
