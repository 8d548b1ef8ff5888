/*
 * Paints the header, rows and canvas cards of a sheet, and lists beforehand the pictures that
 * painting will need. Rows and canvases set up the painter's transform and unit_scale, then pass
 * each card to draw_item_card, which chooses the drawing by card type. The SheetDraw is shared by
 * all these calls, so whoever changes its scale or painter state puts it back.
 * sheet_picture_requests walks the same layout with the same size rules; a change to one side has
 * to be made on the other too.
 */
#include "sheet_draw.hpp"

#include <cmath>

#include "sheet_text.hpp"
#include "tessarine/export/note_plain_text.hpp"
#include "tessarine/export/sheet_geometry.hpp"

namespace tessarine::sheet {

namespace {

constexpr QRgb kCardFill = 0xFFF4F4F2;
constexpr QRgb kPicturePlaceholder = 0xFFECECEA;
constexpr QRgb kLinkWithoutPreview = 0xFFE3EEF9;
constexpr QRgb kCaptionBand = 0x73000000;  // black at 0.45

QString text_of(const std::string& s) { return QString::fromStdString(s); }

void fill(QPainter& painter, const QPainterPath& path, QRgb color) {
  painter.fillPath(path, QColor::fromRgba(color));
}

// Cutting the rect with the card's outline keeps the rounded corners on a picture or band that
// covers only part of the card.
QPainterPath part_of(const QPainterPath& card, const QRectF& rect) {
  QPainterPath part;
  part.addRect(rect);
  return card.intersected(part);
}

void draw_picture_or_placeholder(SheetDraw& d, const std::filesystem::path& path,
                                 const QRectF& rect, const QPainterPath& clip) {
  const QImage picture = d.picture(path, rect.width(), rect.height());
  if (picture.isNull()) {
    fill(d.painter, clip, kPicturePlaceholder);
  } else {
    draw_picture_filling(d.painter, picture, rect, clip, d.vector_output);
  }
}

void draw_note(SheetDraw& d, const exporting::SheetNoteCard& note, const QRectF& rect,
               const QPainterPath& card) {
  fill(d.painter, card, kCardFill);
  const double x = rect.x(), w = rect.width(), h = rect.height();
  // The text starts at 12 without a title. If the title returns a used value of 20, the text
  // starts at 37, and a note 100 high leaves 100 - 12 - 37 = 51 for it.
  double y = 12;
  const QString title = text_of(note.title).trimmed();
  if (!title.isEmpty()) {
    const double used = draw_text_in_rect(d.painter, title, text_style(TextRole::NoteTitle),
                                          QRectF(x + 12, 12, w - 24, h - 24), 2);
    if (used > 0) y = used + 17;
  }
  const QString text = text_of(exporting::note_plain_text(note.text));
  if (!text.isEmpty()) {
    draw_text_in_rect(d.painter, text, text_style(TextRole::NoteText),
                      QRectF(x + 12, y, w - 24, h - 12 - y), kNoLineLimit);
  }
}

void draw_image(SheetDraw& d, const exporting::SheetImageCard& image, const QRectF& rect,
                const QPainterPath& card) {
  draw_picture_or_placeholder(d, image.image, rect, card);
  const QString caption = text_of(image.caption).trimmed();
  if (caption.isEmpty()) return;
  const double x = rect.x(), w = rect.width(), h = rect.height();
  // Painted after the picture so that it lies over it. On a card 100 high the band runs from 78 to
  // 100 and the text from 82.5 to 95.5.
  fill(d.painter, part_of(card, QRectF(x, h - 22, w, 22)), kCaptionBand);
  draw_text_in_rect(d.painter, caption, text_style(TextRole::Caption),
                    QRectF(x + 8, h - 17.5, w - 16, 13), 1);
}

void draw_link(SheetDraw& d, const exporting::SheetLinkCard& link, const QRectF& rect,
               const QPainterPath& card) {
  const double x = rect.x(), w = rect.width(), h = rect.height();
  // The text band gets its 44 first and the picture the rest: a card 120 high has a picture area
  // of 76, a card 30 high has none.
  const double band = std::min(h, 44.0);
  const double area = h - band;
  // The whole card first, so that no seam shows between the picture and the text band.
  fill(d.painter, card, kCardFill);
  // request_card uses this same limit, so that no picture is decoded for an area too thin to draw.
  if (area >= 0.5) {
    const QRectF area_rect(x, 0, w, area);
    const QPainterPath clip = part_of(card, area_rect);
    if (link.preview) {
      draw_picture_or_placeholder(d, *link.preview, area_rect, clip);
    } else {
      fill(d.painter, clip, kLinkWithoutPreview);
    }
  }
  // On a card lower than the text band the host would stand below the card.
  d.painter.save();
  // At a height of 30 the area is 0 and the host's rect runs from 23 to 36, so the clip cuts it at
  // 30. Intersecting keeps a clip that the caller has already set.
  d.painter.setClipRect(rect, Qt::IntersectClip);
  draw_text_in_rect(d.painter, text_of(link.title).trimmed(), text_style(TextRole::LinkTitle),
                    QRectF(x + 10, area + 7, w - 20, 15), 1);
  draw_text_in_rect(d.painter, text_of(link.host).trimmed(), text_style(TextRole::LinkHost),
                    QRectF(x + 10, area + 23, w - 20, 13), 1);
  d.painter.restore();
}

// Gathers the call operators of several lambdas in one object, so that std::visit picks the one
// for the card's type. A card type without a lambda fails to compile.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

bool SheetDraw::visible(const QRectF& rect) const {
  // An empty band stands for no limit, so this has to come before the intersection, which is false
  // for an empty rect.
  if (band.isEmpty()) return true;
  // The band is in device coordinates, so the rect goes through the painter's current transform;
  // ask only after translating and scaling.
  return painter.worldTransform().mapRect(rect).intersects(band);
}

QImage SheetDraw::picture(const std::filesystem::path& path, double width, double height) const {
  // Card units times unit_scale give the size on the sheet: a card 200 wide in a row at 0.5 asks
  // for a picture 100 wide. The prefetch matches on the exact max_pixels, so request_card has to
  // compute it the same way.
  const int max_pixels = thumbnail_max_pixels(width * unit_scale, height * unit_scale);
  return cache ? cache->get(path, max_pixels, prefetch) : fetch_picture(path, max_pixels, prefetch);
}

void draw_sheet_header(SheetDraw& d, const exporting::SheetJob& job, double content_width) {
  if (!d.visible(QRectF(exporting::kSheetMargin, exporting::kSheetMargin, content_width, 54)))
    return;
  draw_text_in_rect(d.painter, text_of(job.title), text_style(TextRole::SheetTitle),
                    QRectF(exporting::kSheetMargin, 40, content_width, 34), 1);
  draw_text_in_rect(d.painter, text_of(job.subtitle), text_style(TextRole::SheetSubtitle),
                    QRectF(exporting::kSheetMargin, 78, content_width, 16), 1);
}

void draw_sheet_row(SheetDraw& d, const exporting::SheetRow& row, double content_width, double y,
                    double scale) {
  d.painter.save();
  // A shrunk row is centred.
  d.painter.translate((content_width - content_width * scale) / 2 + exporting::kSheetMargin, y);
  d.painter.scale(scale, scale);
  const double saved_scale = d.unit_scale;
  d.unit_scale = scale;
  // Tested after scaling, so the width is divided by the scale: 500 / 0.8 = 625 units, which is
  // 500 on the sheet again. A row outside the band fetches no pictures.
  if (d.visible(QRectF(0, 0, content_width / scale, exporting::effective_row_height(row.height)))) {
    for (const auto& placed : row.cards) {
      draw_item_card(d, placed.card, placed.x, placed.width, row.height);
    }
  }
  d.unit_scale = saved_scale;
  d.painter.restore();
}

void draw_canvas_cards(SheetDraw& d, const std::vector<exporting::SheetCanvasCard>& cards,
                       double scale) {
  d.painter.save();
  d.painter.translate(exporting::kSheetMargin, exporting::kSheetHeaderHeight);
  d.painter.scale(scale, scale);
  const double saved_scale = d.unit_scale;
  d.unit_scale = scale;
  for (const auto& placed : cards) {
    // A value that is not finite would spoil the painter's transform. sheet_picture_requests
    // leaves out the same cards.
    if (!std::isfinite(placed.y) || !std::isfinite(placed.h)) continue;
    d.painter.save();
    // draw_item_card draws from y = 0, so the vertical place comes from the painter, while x is
    // passed on as it is.
    d.painter.translate(0, placed.y);
    draw_item_card(d, placed.card, placed.x, placed.w, placed.h);
    d.painter.restore();
  }
  d.unit_scale = saved_scale;
  d.painter.restore();
}

namespace {

// Shared by the drawing and the requests so that both leave out the same cards. A NaN height is
// refused too, since its comparison is false.
bool card_drawn(double x, double width, double height) {
  return std::isfinite(x) && std::isfinite(width) && width >= 0.5 && height >= 0.5;
}

// The picture rect of a card, as draw_item_card asks for it.
void request_card(std::vector<PictureRequest>& out, const exporting::SheetCard& card, double x,
                  double width, double height, double unit_scale) {
  if (!card_drawn(x, width, height)) return;
  auto add = [&](const std::filesystem::path& path, double h) {
    // Has to equal the number SheetDraw::picture computes; otherwise take finds no such request
    // and the picture is decoded a second time.
    out.push_back({path, thumbnail_max_pixels(width * unit_scale, h * unit_scale)});
  };
  if (const auto* image = std::get_if<exporting::SheetImageCard>(&card)) add(image->image, height);
  if (const auto* link = std::get_if<exporting::SheetLinkCard>(&card)) {
    // The same split as in draw_link: a link card 120 high asks for a preview 76 high.
    const double area = height - std::min(height, 44.0);
    if (link->preview && area >= 0.5) add(*link->preview, area);
  }
}

}  // namespace

// The order matters as much as the sizes, because taking a later picture drops the earlier ones
// not yet asked for. Cards are listed without regard to any band.
std::vector<PictureRequest> sheet_picture_requests(const exporting::SheetJob& job, bool pdf_pages) {
  std::vector<PictureRequest> out;
  if (const auto* canvas = std::get_if<exporting::SheetCanvas>(&job.layout)) {
    const double s = exporting::canvas_scale(*canvas);
    for (const auto& c : canvas->cards) {
      if (std::isfinite(c.y) && std::isfinite(c.h)) request_card(out, c.card, c.x, c.w, c.h, s);
    }
    return out;
  }
  const auto& rows = std::get<exporting::SheetRows>(job.layout).rows;
  auto add_row = [&](const exporting::SheetRow& row, double scale) {
    for (const auto& c : row.cards) request_card(out, c.card, c.x, c.width, row.height, scale);
  };
  if (pdf_pages) {
    // Paginated with the height of the PDF page, as the PDF drawing does, so that each row gets
    // the scale it is drawn at.
    for (const auto& page :
         exporting::paginate_rows(rows, exporting::pdf_page_size(job.layout).height)) {
      for (const auto& placed : page.rows) add_row(rows[placed.row], placed.scale);
    }
  } else {
    // Matches only a drawing that passes draw_sheet_row a scale of 1.
    for (const auto& row : rows) add_row(row, 1);
  }
  return out;
}

void draw_item_card(SheetDraw& d, const exporting::SheetCard& card, double x, double width,
                    double height) {
  if (!card_drawn(x, width, height)) return;
  const QRectF rect(x, 0, width, height);
  if (!d.visible(rect)) return;
  // A corner never takes more than half a side: a card 8 wide and 100 high gets a radius of 4
  // instead of 6.
  const double radius = std::min({width / 2, 6.0, height / 2});
  QPainterPath shape;
  shape.addRoundedRect(rect, radius, radius);
  // Saved because the render hints set below are painter state and would otherwise carry over to
  // whatever is drawn next.
  d.painter.save();
  d.painter.setRenderHint(QPainter::Antialiasing);
  d.painter.setRenderHint(QPainter::SmoothPixmapTransform);
  std::visit(Overload{[&](const exporting::SheetNoteCard& c) { draw_note(d, c, rect, shape); },
                      [&](const exporting::SheetImageCard& c) { draw_image(d, c, rect, shape); },
                      [&](const exporting::SheetLinkCard& c) { draw_link(d, c, rect, shape); }},
             card);
  d.painter.restore();
}

}  // namespace tessarine::sheet
