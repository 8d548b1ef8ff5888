// The opened picture: its stage decodes at the fitted size first and at full resolution only
// once the zoom asks for more, the header's zoom controls and keys, dragging, the states of a
// missing or unreadable file, the disabled look of the header's buttons, a zoomed picture moved by
// copies of a view at its scale, and notes typed on a picture that is trashed at once.

#include "detail/picture_stage.hpp"
#include "detail_view_fixture.hpp"
#include "support/eventually.hpp"
#include "support/ink.hpp"
#include "tessarine/detail/stage_decode.hpp"
#include "theme/apply_theme.hpp"
#include "theme/theme_palette.hpp"
#include "workspace/enrich_step.hpp"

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

TEST_F(PictureAreaTest, DisabledHeaderButtonsLookDisabledInBothAppearances) {
  build_with_detail();
  ASSERT_TRUE(opened(picture(4000, 3000)));  // the board's only item: "1 of 1"
  // Enabled: the icon stands out from the background as the text colour does. Disabled: no more
  // than the disabled colour does.
  auto strength = [&](const char* id) { return ink_strength(drawn(header(id))); };
  auto faint = [&](const char* id) {
    const QImage shot = drawn(header(id));
    return channel_distance(palette().q(kDisabledInk), shot.pixelColor(0, 0));
  };
  auto looks_enabled = [&](const char* id) { return strength(id) > faint(id) + 24; };
  auto looks_disabled = [&](const char* id) {
    return strength(id) > 0 && strength(id) <= faint(id) + 4;
  };
  for (AppearanceChoice look : {AppearanceChoice::Light, AppearanceChoice::Dark}) {
    SCOPED_TRACE(look == AppearanceChoice::Light ? "light" : "dark");
    apply_theme(look, platform::WindowAppearance::Light);
    stage()->fit();
    settle();
    for (const char* id : {"prev", "next", "image-zoom-out"}) {
      EXPECT_FALSE(header(id)->isEnabled()) << id;
      EXPECT_TRUE(looks_disabled(id)) << id;
    }
    for (const char* id : {"back", "image-zoom-in", "trash-item"})
      EXPECT_TRUE(looks_enabled(id)) << id;
    header("image-zoom-in")->click();
    settle();
    EXPECT_TRUE(looks_enabled("image-zoom-out"));
  }
  apply_theme(AppearanceChoice::Light, platform::WindowAppearance::Light);
}

// The size that a thumbnail measures reaches an opened picture: one opened before its size was
// known zooms once it arrives, and one whose recorded size was wrong (a photo turned by its
// orientation) is placed at the corrected size.
TEST_F(PictureAreaTest, TheStageFollowsTheSizeWhenItArrives) {
  build_with_detail();
  struct Case {
    const char* what;
    bool measured;  // recorded as 3000 x 4000 at first, or not at all
  } cases[] = {{"size unknown when opened", false}, {"size recorded turned", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Id p = picture(4000, 3000, c.measured);
    if (c.measured) {
      Item turned = item(p);
      std::swap(turned.asset->width, turned.asset->height);
      ASSERT_TRUE(store::save_item(lib(), turned));
      lib().items.insert_or_assign(p, Cow<Item>(turned));
    }
    ASSERT_TRUE(opened(p));
    PictureStage* s = stage();
    ASSERT_TRUE(decoded(PictureStage::Decode::Ready));
    const auto name = enrich::thumb_name(item(p));
    ASSERT_TRUE(name);
    enrich::EnrichJob job{
        *name, *store::asset_path(lib(), item(p)), "/nowhere/t.jpg", p, true, true, false};
    app::apply_enrich_results(
        *ws, {enrich::EnrichResult{job, std::pair<uint32_t, uint32_t>{4000, 3000}, {}, {}, true}},
        true);
    settle();
    ASSERT_TRUE(testing_support::eventually([&] { return item(p).asset->width == 4000; }));
    settle();
    EXPECT_EQ(s->picture_size(), (Size{4000, 3000}));
    EXPECT_TRUE(header("image-zoom-fit")->isVisible());
    ASSERT_TRUE(command(Command::ZoomIn));
    EXPECT_FLOAT_EQ(s->zoom().zoom, detail::kZoomInStep);
  }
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

// A zoomed picture that has rested is moved by copying a view resampled at its scale: the frames
// show what resampling the full decode shows, the view holds at most four stages of pixels, and
// a view of another scale (or of a picture back at fit) is let go at the first frame after.
TEST_F(PictureAreaTest, AMovedZoomedPictureIsCopiedFromAViewAtItsScale) {
  build_with_detail();
  const Id p = picture(4000, 3000);
  // Squares of many colours, so that a view placed or scaled wrongly shows in any direction.
  QImage pattern(4000, 3000, QImage::Format_RGB32);
  {
    QPainter painter(&pattern);
    for (int y = 0; y < 3000; y += 500)
      for (int x = 0; x < 4000; x += 500)
        painter.fillRect(x, y, 500, 500,
                         QColor::fromHsv((x / 500 * 47 + y / 500 * 83) % 360, 200,
                                         120 + (x / 500 + y / 500) % 4 * 40));
  }
  const QString file = QString::fromStdString(store::asset_path(lib(), item(p))->string());
  ASSERT_TRUE(pattern.save(file, "JPEG", 95));
  const QImage full = QImage(file).convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(opened(p));
  PictureStage* s = stage();
  ASSERT_TRUE(decoded(PictureStage::Decode::Ready));
  EXPECT_FALSE(s->scaled_view_ready()) << "a fitted picture needs no view of its own";

  s->zoom_by(2.25f);
  ASSERT_TRUE(decoded(PictureStage::Decode::Ready, true));
  ASSERT_TRUE(testing_support::eventually([&] { return s->scaled_view_ready(); }));
  const double ratio = s->devicePixelRatioF();
  const qint64 stage_pixels =
      qint64(std::lround(s->width() * ratio)) * std::lround(s->height() * ratio);
  EXPECT_GT(s->scaled_view_bytes(), 0);
  EXPECT_LE(s->scaled_view_bytes(), 4 * stage_pixels * 4);

  // What resampling the full decode for the whole stage shows at the picture's place.
  auto resampled = [&] {
    const Bounds b = detail::placed_picture(s->zoom(), s->stage_size(), {4000, 3000});
    QImage frame(s->size() * ratio, QImage::Format_RGB32);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(b.x, b.y, b.width, b.height), full);
    return frame;
  };
  // The mean difference of the colour channels: a half-pixel shift touches only the squares'
  // edges, a few pixels' shift whole columns of them.
  auto differing = [](const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
        sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
               std::abs(qBlue(p) - qBlue(q));
      }
    return sum / (3.0 * a.width() * a.height());
  };
  for (const QPoint by : {QPoint(0, 0), QPoint(-37, 23), QPoint(90, -61)}) {
    SCOPED_TRACE(by.x());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(s->rect().center()),
                      s->mapToGlobal(QPointF(s->rect().center())), Qt::LeftButton, Qt::LeftButton,
                      {});
    QApplication::sendEvent(s, &press);
    const QPointF to = QPointF(s->rect().center() + by);
    QMouseEvent move(QEvent::MouseMove, to, s->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(s, &move);
    QTest::mouseRelease(s, Qt::LeftButton, {}, to.toPoint());
    const QImage shown = s->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(s->scaled_view_ready()) << "a small move stays within the view";
    EXPECT_LT(differing(shown, resampled()), 0.6);
  }

  s->zoom_by(1.5f);
  (void)s->grab();
  EXPECT_EQ(s->scaled_view_bytes(), 0) << "the view of the old scale is let go";
  ASSERT_TRUE(testing_support::eventually([&] { return s->scaled_view_ready(); }));
  EXPECT_LT(differing(s->grab().toImage().convertToFormat(QImage::Format_RGB32), resampled()), 0.6);

  s->fit();
  (void)s->grab();
  EXPECT_EQ(s->scaled_view_bytes(), 0) << "a fitted picture keeps no view";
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
