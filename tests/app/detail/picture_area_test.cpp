// The opened picture: its stage decodes at the fitted size first and at full resolution only
// once the zoom asks for more, the header's zoom controls and keys, dragging, the states of a
// missing or unreadable file, and notes typed on a picture that is trashed at once.

#include "detail/picture_stage.hpp"
#include "detail_view_fixture.hpp"
#include "support/eventually.hpp"
#include "tessarine/detail/stage_decode.hpp"

using namespace tessarine::app;

namespace tessarine::test {
namespace {

class PictureAreaTest : public DetailViewTest {
 protected:
  PictureStage* stage() const { return view() ? view()->picture_stage() : nullptr; }

  QAbstractButton* header(const char* id) const {
    return view()->findChild<QAbstractButton*>(QLatin1String(id));
  }

  bool decoded(PictureStage::Decode want, bool full = false) {
    return testing_support::eventually(
        [&] { return (full ? stage()->full_decode() : stage()->fitted_decode()) == want; });
  }
};

TEST_F(PictureAreaTest, DecodesFittedFirstAndFullOnlyWhenZoomedPastIt) {
  build_with_detail();
  const Id p = picture(4000, 3000);
  ASSERT_TRUE(opened(p));
  PictureStage* s = stage();
  ASSERT_TRUE(s);
  ASSERT_TRUE(decoded(PictureStage::Decode::Ready));
  const QSize fitted = s->fitted_decode_size();
  const double ratio = s->devicePixelRatioF();
  // The fitted decode is as large as the fitted picture on the screen, not the file.
  const float fit = detail::image_fit(s->stage_size(), {4000, 3000});
  EXPECT_NEAR(fitted.width(), 4000 * fit * ratio, 1.5);
  EXPECT_LT(fitted.width(), 4000);
  EXPECT_EQ(s->full_decode(), PictureStage::Decode::None);

  // A step in asks for the full resolution once; further steps ask for nothing more.
  ASSERT_TRUE(command(Command::ZoomIn));
  EXPECT_FLOAT_EQ(s->zoom().zoom, detail::kZoomInStep);
  ASSERT_TRUE(decoded(PictureStage::Decode::Ready, true));
  ASSERT_TRUE(command(Command::ZoomIn));
  EXPECT_FLOAT_EQ(s->zoom().zoom, detail::kZoomInStep * detail::kZoomInStep);
  EXPECT_EQ(s->fitted_decode_size(), fitted);
  // Two decodes and no more: the fitted one and the full one.
  EXPECT_EQ(s->decoded_bytes(), qint64{fitted.width()} * fitted.height() * 4 + 4000ll * 3000 * 4);

  // Back to fit keeps both (stepping in again shows the full picture at once).
  ASSERT_TRUE(command(Command::ZoomOut));
  ASSERT_TRUE(command(Command::ZoomOut));
  EXPECT_FLOAT_EQ(s->zoom().zoom, 1);
  EXPECT_EQ(s->full_decode(), PictureStage::Decode::Ready);
}

TEST_F(PictureAreaTest, HeaderControlsFollowTheZoom) {
  build_with_detail();
  ASSERT_TRUE(opened(picture(4000, 3000)));
  PictureStage* s = stage();
  QAbstractButton* out = header("image-zoom-out");
  QAbstractButton* fit = header("image-zoom-fit");
  QAbstractButton* in = header("image-zoom-in");
  ASSERT_TRUE(out && fit && in);
  EXPECT_TRUE(fit->isVisible());
  const auto percent = [&] { return QString::number(s->zoom_percent()) + QLatin1Char('%'); };
  EXPECT_EQ(fit->text(), percent());
  EXPECT_FALSE(out->isEnabled());  // nothing to zoom out of at fit

  in->click();
  settle();
  EXPECT_FLOAT_EQ(s->zoom().zoom, detail::kZoomInStep);
  EXPECT_TRUE(out->isEnabled());
  EXPECT_EQ(fit->text(), percent());
  fit->click();
  settle();
  EXPECT_EQ(s->zoom(), detail::ImageZoom{});
  EXPECT_FALSE(out->isEnabled());

  // A picture of unknown size, or a note, has no zoom controls.
  ASSERT_TRUE(opened(picture(400, 300, /*measured=*/false)));
  EXPECT_FALSE(header("image-zoom-fit")->isVisible());
  ASSERT_TRUE(command(Command::ZoomIn));  // the key is taken and changes nothing
  EXPECT_EQ(stage()->zoom(), detail::ImageZoom{});
  ASSERT_TRUE(opened(note(board_id, "n")));
  EXPECT_FALSE(header("image-zoom-fit"));
}

TEST_F(PictureAreaTest, DraggingMovesOnlyAZoomedPicture) {
  build_with_detail();
  ASSERT_TRUE(opened(picture(4000, 3000)));
  PictureStage* s = stage();
  const QPoint centre = s->rect().center();
  auto drag = [&](QPoint by) {
    QTest::mousePress(s, Qt::LeftButton, {}, centre);
    QMouseEvent move(QEvent::MouseMove, QPointF(centre + by), s->mapToGlobal(QPointF(centre + by)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(s, &move);
    QTest::mouseRelease(s, Qt::LeftButton, {}, centre + by);
  };
  drag({50, 30});
  EXPECT_EQ(s->zoom().pan, (Point{}));

  s->zoom_by(4);
  const Point before = s->zoom().pan;
  drag({50, 30});
  EXPECT_EQ(s->zoom().pan, (Point{before.x + 50, before.y + 30}));
  EXPECT_FALSE(s->zoom().panning);
  EXPECT_EQ(s->cursor().shape(), Qt::OpenHandCursor);

  // A double click goes back to fit.
  QTest::mouseDClick(s, Qt::LeftButton, {}, centre);
  EXPECT_EQ(s->zoom().zoom, 1);
  EXPECT_EQ(s->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PictureAreaTest, MissingOrUnreadableFilesSayWhy) {
  build_with_detail();
  // No asset at all, and a measured asset whose file is not there.
  Item bare = Item::create(board_id, ItemKind::Image);
  const Id none = *edits::add_item(lib(), std::move(bare), std::nullopt);
  ASSERT_TRUE(opened(none));
  EXPECT_EQ(stage()->fitted_decode(), PictureStage::Decode::None);
  EXPECT_FALSE(header("image-zoom-fit")->isVisible());

  ASSERT_TRUE(opened(picture(4000, 3000, true, /*write_file=*/false)));
  EXPECT_TRUE(decoded(PictureStage::Decode::Failed));
  // Zooming a picture that cannot be shown asks for no further decode.
  ASSERT_TRUE(command(Command::ZoomIn));
  EXPECT_EQ(stage()->full_decode(), PictureStage::Decode::None);
}

TEST_F(PictureAreaTest, NotesTypedOnAPictureGoToTheTrashWithIt) {
  build_with_detail();
  const Id p = picture(40, 30);
  ItemDetailView* v = opened(p);
  ASSERT_TRUE(v);
  v->description_input()->setFocus();
  QTest::keyClicks(v->description_input(), "where it was taken");
  ASSERT_TRUE(v->save_pending());
  ASSERT_TRUE(command(Command::DeleteSelection));
  EXPECT_TRUE(item(p).deletedAt.has_value());
  EXPECT_EQ(item(p).brief, "where it was taken");
}

}  // namespace
}  // namespace tessarine::test
