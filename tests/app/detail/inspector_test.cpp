// The inspector column: which texts it edits for each kind, the facts it lists, the tag chips
// that give and take a tag as one undo step, and the swatches that copy a colour's code.

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>

#include "detail/inspector_info.hpp"
#include "detail/inspector_parts.hpp"
#include "detail_view_fixture.hpp"
#include "i18n/current_language.hpp"
#include "ui/qt_text.hpp"

using namespace tessarine::app;

namespace tessarine::test {
namespace {

// Stands in for the current time, in milliseconds. It is passed to info_rows as its clock, so age
// texts such as "Just now" come out the same on every run.
constexpr int64_t kNow = 1'700'000'000'000;

TEST(InspectorInfo, RowsByKindAndAsset) {
  // The expected labels are English, and other tests here switch the language to German, so it is
  // set before any text is built.
  app::internal::store_current_language(Language::English);
  Item base = Item::create(Id::random(), ItemKind::Image);
  // Three minutes before kNow, while updatedAt equals kNow; that zero age is what makes the last
  // fixed row read "Just now".
  base.createdAt = kNow - 3 * 60'000;
  base.updatedAt = kNow;
  // Works on a copy, so base itself keeps no asset and can serve as the "no asset" case.
  auto with_asset = [&](ItemKind kind, uint32_t w, uint32_t h, uint64_t bytes, uint32_t pages) {
    Item it = base;
    it.kind = kind;
    it.asset = Asset{};
    it.asset->width = w;
    it.asset->height = h;
    it.asset->bytes = bytes;
    it.asset->pages = pages;
    return it;
  };
  struct Case {
    const char* what;
    Item item;
    std::vector<std::string> last;  // the label and value of the last row, when a file row
  };
  // Sizes count in steps of 1024: 2u << 20 is 2097152 bytes, shown as 2.0 MB; 1258291 / 1048576 is
  // just under 1.2, shown as 1.2 MB; 4096 is 4 KB. A picture of 0 × 0 gets no file row even though
  // its byte count is known, whereas a document with 0 pages keeps the row and drops only the page
  // part.
  const std::vector<Case> cases = {
      {"a picture",
       with_asset(ItemKind::Image, 1920, 1080, 2u << 20, 0),
       {"Size", "1920 × 1080 px · 2.0 MB"}},
      {"a picture not measured yet", with_asset(ItemKind::Image, 0, 0, 2048, 0), {}},
      {"a document not counted yet",
       with_asset(ItemKind::Document, 0, 0, 1258291, 0),
       {"File", "PDF · 1.2 MB"}},
      {"a document of one page",
       with_asset(ItemKind::Document, 0, 0, 1258291, 1),
       {"File", "PDF · 1 page · 1.2 MB"}},
      {"a document of three pages",
       with_asset(ItemKind::Document, 0, 0, 1258291, 3),
       {"File", "PDF · 3 pages · 1.2 MB"}},
      {"a link's screenshot",
       with_asset(ItemKind::Bookmark, 800, 600, 4096, 0),
       {"Size", "800 × 600 px · 4 KB"}},
      {"no asset", base, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<InfoRow> rows = info_rows(c.item, "Moods", kNow);
    // Board, Added and Edited are there for each item; a file row makes four. The assertion must
    // stop the test on a mismatch, as rows[3] is read below.
    ASSERT_EQ(rows.size(), c.last.empty() ? 3u : 4u);
    EXPECT_EQ(rows[0], (InfoRow{"Board", "Moods"}));
    EXPECT_EQ(rows[1].label, "Added");
    EXPECT_EQ(rows[2], (InfoRow{"Edited", "Just now"}));
    if (!c.last.empty()) {
      EXPECT_EQ(rows[3], (InfoRow{c.last[0], c.last[1]}));
    }
  }
  EXPECT_EQ(info_rows(base, "", kNow)[0].value, "");  // the board is gone
  // The stored code has no "#" and may be in lower case; the shown code has both changed.
  EXPECT_EQ(swatch_code("a1b2c3"), "#A1B2C3");
}

class InspectorTest : public DetailViewTest {
 protected:
  // Finds the field captions by their look: visible, not empty and equal to their own upper case.
  // The order is the one findChildren gives, and callers compare it as well. A view must be open.
  std::vector<QString> field_labels() const {
    std::vector<QString> labels;
    for (QLabel* label : view()->findChildren<QLabel*>()) {
      // Text without any lower-case letter, digits included, equals its upper case, so the
      // position label has to be left out by name. isVisibleTo asks about visibility relative to
      // the view, whether or not the window is on screen.
      if (label->isVisibleTo(view()) && label->text() == label->text().toUpper() &&
          !label->text().isEmpty() && label->objectName() != QLatin1String("detail-position"))
        labels.push_back(label->text());
    }
    return labels;
  }

  // Gives null when the open view has no descendant of type W with this object name.
  template <typename W>
  W* child(const QString& id) const {
    return view()->findChild<W*>(id);
  }
};

TEST_F(InspectorTest, FieldsByKind) {
  app::internal::store_current_language(Language::English);
  build_with_detail();
  struct Case {
    const char* what;
    Id item;
    std::vector<QString> labels;
  };
  // The checks after the loop pick the picture and the note by index, 1 and 2, so the order of
  // these entries matters.
  const std::vector<Case> cases = {
      {"a link",
       bookmark(board_id, "l", "https://example.com"),
       {"TITLE", "LINK", "DESCRIPTION", "TAGS"}},
      {"a picture", picture(40, 30), {"TITLE", "NOTES", "TAGS"}},
      {"a note", note(board_id, "n"), {"TITLE", "TAGS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(opened(c.item));
    EXPECT_EQ(field_labels(), c.labels);
  }
  // The picture's notes are its brief, as a link's description is.
  ItemDetailView* v = opened(cases[1].item);
  v->description_input()->setFocus();
  QTest::keyClicks(v->description_input(), "n");
  // Moving the focus away commits the description at once, so the item can be read without waiting
  // out the typing pause.
  v->title_input()->setFocus();
  EXPECT_EQ(item(cases[1].item).brief, "n");
  EXPECT_TRUE(child<QWidget>("open-original")->isVisibleTo(v));

  // Labels are in upper case in every language, by that language's rules.
  app::internal::store_current_language(Language::German);
  ASSERT_TRUE(opened(cases[2].item));
  EXPECT_EQ(field_labels(),
            (std::vector<QString>{QStringLiteral("TITEL"), QStringLiteral("TAGS")}));
  app::internal::store_current_language(Language::English);
  // The button is looked up and dereferenced here too: for a note it exists but is hidden.
  EXPECT_FALSE(child<QWidget>("open-original")->isVisibleTo(view()));  // a note has no file
}

TEST_F(InspectorTest, ChipsToggleTheirTagAsOneStep) {
  app::internal::store_current_language(Language::English);
  build_with_detail();
  const Id red = *edits::ensure_tag(lib(), board_id, "red");
  const Id blue = *edits::ensure_tag(lib(), board_id, "blue");
  const Id p = picture(40, 30);
  ItemDetailView* v = opened(p);
  // Chips are named after the tag's id, not its text.
  const QString red_id = QStringLiteral("dtag-") + QString::fromStdString(red.str());
  auto* chip = child<TagChip>(red_id);
  ASSERT_TRUE(chip && child<TagChip>(QStringLiteral("dtag-") + QString::fromStdString(blue.str())));
  EXPECT_FALSE(chip->carried());

  chip->click();
  settle();
  // Compares the whole list, so it also shows that blue was not given along with red.
  EXPECT_EQ(item(p).tagIds, (std::vector<Id>{red}));
  EXPECT_EQ(ws->history().undo_stack().back().label, "Tag");
  chip = child<TagChip>(red_id);  // the chips follow the library
  ASSERT_TRUE(chip);
  EXPECT_TRUE(chip->carried());
  chip->click();
  settle();
  EXPECT_TRUE(item(p).tagIds.empty());

  // The new-tag button comes after the chips.
  QWidget* row = child<QWidget>(QStringLiteral("detail-tags"));
  // Finds the last widget in reading order: the lowest one, and on the same line the rightmost.
  // One at x 10, y 24 beats one at x 200, y 0. Only direct children count, since their positions
  // share the row's coordinates.
  QWidget* last = nullptr;
  for (QWidget* w : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!last || w->y() > last->y() || (w->y() == last->y() && w->x() > last->x())) last = w;
  EXPECT_EQ(last->objectName(), QStringLiteral("detail-new-tag"));
  (void)v;
}

TEST_F(InspectorTest, SwatchesCopyTheirCode) {
  app::internal::store_current_language(Language::English);
  build_with_detail();
  const Id p = picture(40, 30);
  Item it = item(p);
  it.asset->colors = {"a1b2c3", "102030"};
  // File and memory are both given the colours before the item is opened, so the view is built
  // from an item that already has them.
  ASSERT_TRUE(store::save_item(lib(), it));
  lib().items.insert_or_assign(p, Cow<Item>(it));
  ItemDetailView* v = opened(p);
  // The object name keeps the code as stored, while the tooltip and the clipboard use the form
  // with "#" and capitals.
  auto* swatch = child<QAbstractButton>(QStringLiteral("swatch-a1b2c3"));
  ASSERT_TRUE(swatch);
  EXPECT_EQ(swatch->toolTip(), QStringLiteral("#A1B2C3"));
  swatch->click();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("#A1B2C3"));
  ASSERT_FALSE(toasts().empty());
  EXPECT_EQ(toasts().back().message, "Copied #A1B2C3");
  EXPECT_EQ(toasts().back().kind, ToastKind::Info);

  // Without colours there is no colours row.
  ASSERT_TRUE(opened(picture(40, 30)));
  EXPECT_FALSE(child<QAbstractButton>(QStringLiteral("swatch-a1b2c3")));
  (void)v;
}

// Each input of the inspector opens the program's own input menu, in the language shown, as a
// secondary click or the menu key delivers it.
TEST_F(InspectorTest, InputsOpenTheTranslatedInputMenu) {
  app::internal::store_current_language(Language::German);
  build_with_detail();
  ASSERT_TRUE(opened(bookmark(board_id, "l", "https://example.com")));
  // Built after the switch to German, so these are the German texts. The empty string is the
  // separator, an action without text.
  const std::vector<QString> expected = {ui_qtext(TextId::Cut), ui_qtext(TextId::Copy),
                                         ui_qtext(TextId::Paste), QString(),
                                         ui_qtext(TextId::SelectAll)};
  for (const char* id : {"detail-title", "detail-link", "detail-description"}) {
    SCOPED_TRACE(id);
    auto* input = child<QWidget>(QString::fromLatin1(id));
    ASSERT_TRUE(input);
    auto* area = qobject_cast<QAbstractScrollArea*>(input);
    // In a scroll area the viewport receives the pointer's events, so the event goes there; a
    // plain line input takes it directly.
    QWidget* target = area ? area->viewport() : input;
    for (auto reason : {QContextMenuEvent::Mouse, QContextMenuEvent::Keyboard}) {
      QContextMenuEvent event(reason, QPoint(4, 4), target->mapToGlobal(QPoint(4, 4)));
      QCoreApplication::sendEvent(target, &event);
      settle();
      // Relies on the menu opening without blocking: sendEvent has to return while the popup is
      // still up.
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_TRUE(menu);
      std::vector<QString> texts;
      for (QAction* action : menu->actions()) texts.push_back(action->text());
      EXPECT_EQ(texts, expected);
      // Closed before the next round, so that activePopupWidget cannot return this menu again.
      menu->close();
      settle();
    }
  }
  // Puts back the language the other tests' expected texts are written in.
  app::internal::store_current_language(Language::English);
}

}  // namespace
}  // namespace tessarine::test
