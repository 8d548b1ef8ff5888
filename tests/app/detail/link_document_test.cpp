// The main areas of a link and of a document: the link's picture choice and texts, and the
// document's preview picture made once into the cache folder and the open button's label.

#include <QLabel>
#include <QPdfWriter>

#include "detail/document_area.hpp"
#include "detail/link_area.hpp"
#include "detail/preview_picture.hpp"
#include "detail_view_fixture.hpp"
#include "i18n/current_language.hpp"
#include "support/eventually.hpp"
#include "tessarine/detail/doc_preview_file.hpp"
#include "ui/rem.hpp"

using namespace tessarine::app;

namespace tessarine::test {
namespace {

// Each test builds the detail view, adds an item to the library, opens it and reads the widgets
// back. Documents are made by document(), which can write a real PDF where the item's asset path
// points, and preview_of() works out where that document's preview is expected. Previews arrive
// some time after opening, so tests poll for them, while labels and geometry are read directly.
// Link tests keep the area they first got and check it again after a library change or a layout.
class LinkDocumentTest : public DetailViewTest {
 protected:
  // The language is set because the tests compare button labels with English text.
  void SetUp() override {
    DetailViewTest::SetUp();
    app::internal::store_current_language(Language::English);
  }

  // A document item with a PDF of `pages` pages (or none written).
  Id document(int pages, bool write_file = true) {
    Item it = Item::create(board_id, ItemKind::Document);
    it.asset = Asset{};
    // The name comes from the item's own id, so each document has its own file and its path is
    // known before the item is added.
    it.asset->file = it.id.str() + ".pdf";
    it.asset->mime = "application/pdf";
    it.asset->pages = static_cast<uint32_t>(pages);
    if (write_file) {
      const std::filesystem::path file = *store::asset_path(lib(), it);
      // QPdfWriter creates no folders, so the parent must exist before the writer opens the file.
      std::filesystem::create_directories(file.parent_path());
      QPdfWriter pdf(QString::fromStdString(file.string()));
      // Declared after the writer, the painter is destroyed first, which finishes the PDF before
      // the item is added. Starting it opens page one, so document(0) still writes a one-page file
      // while recording 0 pages.
      QPainter p(&pdf);
      for (int i = 0; i < pages; ++i) {
        // Page one is already open: for 2 pages this runs once, at i = 1.
        if (i) pdf.newPage();
        p.drawText(200, 200, QStringLiteral("page %1").arg(i + 1));
      }
    }
    return *edits::add_item(lib(), std::move(it), std::nullopt);
  }

  std::filesystem::path preview_of(const Id& id) {
    return detail::doc_preview_file(ws->cache_dir(), *store::asset_path(lib(), item(id)));
  }

  DocumentArea* area() const { return view()->document_area(); }
};

TEST_F(LinkDocumentTest, ADocumentShowsItsFirstPageMadeOnce) {
  build_with_detail();
  const Id two = document(2);
  ASSERT_TRUE(opened(two));
  ASSERT_TRUE(area());
  ASSERT_TRUE(testing_support::eventually([&] { return !area()->preview_file().isEmpty(); }));
  const std::filesystem::path made = preview_of(two);
  EXPECT_EQ(area()->preview_file().toStdString(), made.string());
  const QImage page(QString::fromStdString(made.string()));
  ASSERT_FALSE(page.isNull());
  // The longer side is compared, so the check holds for upright and wide pages alike.
  EXPECT_EQ(std::max(page.width(), page.height()), detail::kDocPreviewMaxSide);
  // A known preview file does not mean its picture is loaded yet, so that is waited for
  // separately.
  EXPECT_TRUE(testing_support::eventually(
      [&] { return area()->preview()->state() == PreviewPicture::State::Ready; }));
  EXPECT_EQ(area()->open_button()->text(), QStringLiteral("Open All 2 Pages in Default App"));
  EXPECT_TRUE(area()->open_button()->isEnabled());

  // A preview that exists is shown as it is, not made again.
  QImage marker(10, 20, QImage::Format_RGB32);
  // 10 by 20 is a size no fresh preview has, as its longer side would be kDocPreviewMaxSide.
  marker.fill(Qt::green);
  ASSERT_TRUE(marker.save(QString::fromStdString(made.string()), "JPEG"));
  ASSERT_TRUE(opened(two));
  ASSERT_TRUE(testing_support::eventually([&] { return !area()->preview_file().isEmpty(); }));
  EXPECT_EQ(QImage(QString::fromStdString(made.string())).size(), QSize(10, 20));
}

TEST_F(LinkDocumentTest, TheOpenButtonByPagesAndFile) {
  build_with_detail();
  struct Case {
    const char* what;
    Id item;
    QString label;
    bool enabled;
  };
  // The label follows the recorded page count: 0 and 1 give the plain text, 3 gives the counted
  // one even with nothing on disk. Only an item without an asset disables the button.
  const std::vector<Case> cases = {
      {"one page", document(1), QStringLiteral("Open in Default App"), true},
      {"not counted yet", document(0), QStringLiteral("Open in Default App"), true},
      {"three pages, file gone", document(3, false),
       QStringLiteral("Open All 3 Pages in Default App"), true},
      {"no file at all",
       *edits::add_item(lib(), Item::create(board_id, ItemKind::Document), std::nullopt),
       QStringLiteral("Open in Default App"), false},
  };
  // The item without a file must stay last: it is still open when the check after the loop runs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(opened(c.item));
    EXPECT_EQ(area()->open_button()->text(), c.label);
    EXPECT_EQ(area()->open_button()->isEnabled(), c.enabled);
  }
  // Without a file the area says so instead of waiting for a preview.
  EXPECT_FALSE(area()->preview()->isVisibleTo(area()));
}

TEST_F(LinkDocumentTest, ALinkShowsWhichPictureItHas) {
  build_with_detail();
  const Id bare = bookmark(board_id, "A page", "https://www.example.com/a");
  ItemDetailView* v = opened(bare);
  ASSERT_TRUE(v && v->link_area());
  LinkArea* a = v->link_area();
  EXPECT_FALSE(a->preview_choice()->selected());
  EXPECT_FALSE(a->screenshot_choice()->selected());
  EXPECT_EQ(v->findChild<QLabel*>(QStringLiteral("link-host"))->text(),
            QStringLiteral("example.com"));
  EXPECT_EQ(v->findChild<QLabel*>(QStringLiteral("link-title"))->text(), QStringLiteral("A page"));

  // The picture is a page screenshot: that choice is marked, and follows the library.
  Item it = item(bare);
  it.asset = Asset{};
  // No such file is written: the marked choice follows the screenshot flag.
  it.asset->file = "shot.jpg";
  it.asset->screenshot = true;
  ASSERT_TRUE(store::save_item(lib(), it));
  // The map in memory is replaced as well as the stored item, before library_changed() has the
  // open view catch up.
  lib().items.insert_or_assign(bare, Cow<Item>(it));
  ws->library_changed();
  settle();
  EXPECT_FALSE(a->preview_choice()->selected());
  EXPECT_TRUE(a->screenshot_choice()->selected());
}

TEST_F(LinkDocumentTest, ALinksTitleAndHostTakeTheColumnsWidthAndAllTheirLines) {
  build_with_detail();
  const int column_max = detail_style::kLinkColumnMax;
  struct Case {
    const char* what;
    QSize window;
    std::string title;
  };
  std::string long_title;
  // Twelve times 24 characters after "Notes" makes a title of 293, enough to wrap.
  for (int i = 0; i < 12; ++i) long_title += " and how the quiet parts";
  const std::vector<Case> cases = {
      {"a short title in a wide window", {1280, 840}, "Designing calm interfaces 2"},
      {"a short title in the smallest window", {760, 480}, "Designing calm interfaces 2"},
      {"a long title in a wide window", {1280, 840}, "Notes" + long_title},
      {"a long title in the smallest window", {760, 480}, "Notes" + long_title},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->resize(c.window);
    const Id id = bookmark(board_id, c.title, "https://www.example.com/" + c.title.substr(0, 12));
    ItemDetailView* v = opened(id);
    ASSERT_TRUE(v && v->link_area());
    LinkArea* a = v->link_area();
    settle();
    const int padding = static_cast<int>(std::lround(rem(detail_style::kLinkPaddingRem)));
    // The padding is taken off both sides: an area 500 wide with padding 20 leaves 460, unless the
    // column's maximum is smaller.
    const int column = std::min(column_max, a->width() - 2 * padding);
    for (const char* name : {"link-title", "link-host"}) {
      SCOPED_TRACE(name);
      auto* label = a->findChild<QLabel*>(QString::fromLatin1(name));
      ASSERT_TRUE(label);
      EXPECT_EQ(label->width(), column);
      // As high as its wrapped lines at that width: none is cut at the top or the bottom.
      EXPECT_GE(label->height(), label->heightForWidth(label->width()));
      const int left = label->geometry().left();
      // QRect::right() is left + width - 1, hence the extra 1: a label 460 wide at 20 in an area
      // of 500 has right 479, leaving 20. An odd remainder cannot be halved, so the sides may
      // differ by one pixel.
      const int right = a->width() - 1 - label->geometry().right();
      EXPECT_LE(std::abs(left - right), 1) << left << " " << right;
    }
  }
}

}  // namespace
}  // namespace tessarine::test
