#include "enrich/picture_decode.hpp"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "enrich/decode_budget.hpp"
#include "enrich/heif_library.hpp"
#include "enrich/pdf_reader.hpp"
#include "picture_orientation.hpp"
#include "tessarine/base/format.hpp"

namespace tessarine::app {

namespace {

constexpr qint64 kMaxSvgBytes = 64ll << 20;
constexpr qint64 kMaxHeifBytes = 256ll << 20;

Error decode_error(const QString& path, const std::string& why) {
  return Error(why).context(strfmt("decoding {}", path.toStdString()));
}

QByteArray head_of(const QString& path, qint64 n) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.read(n);
}

bool looks_like_pdf(const QByteArray& head) { return head.startsWith("%PDF-"); }

bool looks_like_heif(const QByteArray& head) {
  if (head.size() < 12 || head.mid(4, 4) != "ftyp") return false;
  const QByteArray brand = head.mid(8, 4);
  for (const char* b :
       {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1", "avif", "avis"})
    if (brand == b) return true;
  return false;
}

bool looks_like_svg(const QString& path, const QByteArray& head) {
  if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) return true;
  return head.contains("<svg");
}

Result<DecodedPicture> decode_svg(const QString& path, int max_side) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return decode_error(path, f.errorString().toStdString());
  if (f.size() > kMaxSvgBytes) return decode_error(path, "SVG too large");
  QSvgRenderer renderer(strip_external_svg_references(f.readAll()));
  if (!renderer.isValid()) return decode_error(path, "not a valid SVG document");
  QSizeF natural = renderer.defaultSize();
  if (natural.isEmpty()) natural = renderer.viewBoxF().size();
  if (natural.isEmpty()) natural = QSizeF(512, 512);
  QSize source(std::max(1, int(std::ceil(natural.width()))),
               std::max(1, int(std::ceil(natural.height()))));
  QSize target = max_side > 0 ? fit_within(source, max_side) : source;
  if (qint64(target.width()) * target.height() > kMaxDecodePixels)
    return decode_error(path, "picture too large");
  QImage image(target, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(target)));
  painter.end();
  return DecodedPicture{image, source};
}

Result<DecodedPicture> decode_pdf(const QString& path, int max_side) {
  Result<PdfFirstPage> first = pdf_first_page(path, max_side);
  if (!first) return std::move(first).error().context(strfmt("decoding {}", path.toStdString()));
  QImage flat(first->page.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  QPainter(&flat).drawImage(0, 0, first->page);
  return DecodedPicture{flat, first->points};
}

// Owns what one HEIF decode holds on to.
struct HeifDecode {
  explicit HeifDecode(const HeifLibrary& library) : heif(library) {}
  HeifDecode(const HeifDecode&) = delete;
  HeifDecode& operator=(const HeifDecode&) = delete;
  const HeifLibrary& heif;
  heif_context* ctx = heif.context_alloc();
  heif_image_handle* primary = nullptr;
  heif_image_handle* thumbnail = nullptr;
  heif_image* image = nullptr;
  ~HeifDecode() {
    if (image) heif.image_release(image);
    if (thumbnail) heif.image_handle_release(thumbnail);
    if (primary) heif.image_handle_release(primary);
    heif.context_free(ctx);
  }
};

// The smallest thumbnail stored in the file that is at least `max_side` on its long side and
// shows the whole picture (its shape that of the primary image), or none. Phones store one
// beside every photo; decoding it instead of the full picture is many times faster.
heif_image_handle* thumbnail_at_least(const HeifLibrary& heif, heif_image_handle* primary,
                                      int max_side) {
  const int w = heif.image_handle_get_width(primary), h = heif.image_handle_get_height(primary);
  const int count = heif.image_handle_get_number_of_thumbnails(primary);
  if (max_side <= 0 || count <= 0 || count > 16) return nullptr;
  std::vector<heif_item_id> ids(static_cast<size_t>(count));
  heif.image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
  heif_image_handle* best = nullptr;
  int best_side = 0;
  for (heif_item_id id : ids) {
    heif_image_handle* thumb = nullptr;
    if (heif.image_handle_get_thumbnail(primary, id, &thumb).code != heif_error_Ok) continue;
    const int tw = heif.image_handle_get_width(thumb), th = heif.image_handle_get_height(thumb);
    const int side = std::max(tw, th);
    // Within a pixel of the primary's shape at the thumbnail's size.
    const bool same_shape =
        tw > 0 && th > 0 && std::abs(qint64(tw) * h - qint64(th) * w) <= qint64(std::max(w, h));
    if (same_shape && side >= max_side && side < std::max(w, h) && (!best || side < best_side)) {
      if (best) heif.image_handle_release(best);
      best = thumb;
      best_side = side;
    } else {
      heif.image_handle_release(thumb);
    }
  }
  return best;
}

// What decoding a HEIF picture holds at its peak: the decoder's planes (4:2:0, a byte and a
// half a pixel) and the picture it converts them into.
qint64 heif_decode_bytes(QSize decoded) {
  return qint64(decoded.width()) * decoded.height() * 11 / 2;
}

Result<DecodedPicture> decode_heif(const QString& path, int max_side) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return decode_error(path, f.errorString().toStdString());
  if (f.size() > kMaxHeifBytes) return decode_error(path, "file too large");
  const HeifLibrary* library = heif_library();
  if (!library) return decode_error(path, "HEIF pictures cannot be read: libheif is missing");
  const HeifLibrary& heif = *library;
  QByteArray bytes = f.readAll();
  HeifDecode d(heif);
  // A picture stored in tiles decodes them in parallel.
  heif.context_set_max_decoding_threads(d.ctx, std::clamp(QThread::idealThreadCount(), 1, 4));
  heif_error err = heif.context_read_from_memory_without_copy(d.ctx, bytes.constData(),
                                                              size_t(bytes.size()), nullptr);
  if (err.code == heif_error_Ok) err = heif.context_get_primary_image_handle(d.ctx, &d.primary);
  if (err.code != heif_error_Ok)
    return decode_error(path, err.message ? err.message : "cannot read HEIF");
  const int w = heif.image_handle_get_width(d.primary), h = heif.image_handle_get_height(d.primary);
  if (w <= 0 || h <= 0 || qint64(w) * h > kMaxDecodePixels)
    return decode_error(path, "picture too large");
  d.thumbnail = thumbnail_at_least(heif, d.primary, max_side);
  heif_image_handle* shown = d.thumbnail ? d.thumbnail : d.primary;
  const QSize declared(heif.image_handle_get_width(shown), heif.image_handle_get_height(shown));
  // Held until the picture is down to its size.
  const DecodeBudget::Ticket turn = DecodeBudget::shared().enter(heif_decode_bytes(declared));
  // Four bytes a pixel: the scaling below then reads the decoder's pixels in place, where three
  // would be converted into a second picture of the full size first. The alpha channel is
  // dropped as before: its byte is read as padding.
  err = heif.decode_image(shown, &d.image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          nullptr);
  if (err.code != heif_error_Ok)
    return decode_error(path, err.message ? err.message : "cannot decode HEIF");
  int stride = 0;
  const uint8_t* data = heif.image_get_plane_readonly(d.image, heif_channel_interleaved, &stride);
  const int iw = heif.image_get_width(d.image, heif_channel_interleaved);
  const int ih = heif.image_get_height(d.image, heif_channel_interleaved);
  if (!data || iw <= 0 || ih <= 0) return decode_error(path, "cannot decode HEIF");
  // A coded frame may be larger than the picture it holds (padded to the codec's block size,
  // as some cameras store their thumbnails): only the declared part is the picture.
  const QSize picture(declared.width() > 0 ? std::min(iw, declared.width()) : iw,
                      declared.height() > 0 ? std::min(ih, declared.height()) : ih);
  // Read in place: scaling makes a picture of its own, so only an unscaled one is copied.
  const QImage decoded(data, picture.width(), picture.height(), stride, QImage::Format_RGBX8888);
  QImage image = max_side > 0 && std::max(picture.width(), picture.height()) > max_side
                     ? decoded.scaled(fit_within(picture, max_side), Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation)
                     : decoded.copy();
  if (image.isNull()) return decode_error(path, "cannot decode HEIF");
  // The primary picture as decoded is the picture as shown (its transformations applied); a
  // thumbnail stands in for the primary's size.
  return DecodedPicture{image, d.thumbnail ? QSize(w, h) : picture};
}

bool indexed(QImage::Format format) {
  return format == QImage::Format_Indexed8 || format == QImage::Format_Mono ||
         format == QImage::Format_MonoLSB;
}

// Pictures leave the decoder in a format that scales and draws as it is: a palette picture
// becomes true colour (with premultiplied alpha where it has any), so that no later step
// dithers it back into its palette.
QImage true_colour(QImage image) {
  if (!indexed(image.format())) return image;
  return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                       : QImage::Format_RGB32);
}

// What the reader holds decoding `stored` pixels at `scaled` (none: the stored size): four bytes
// a pixel, and for a JPEG scaled by its decoder up to twice the asked size in each direction.
qint64 raster_decode_bytes(QSize stored, std::optional<QSize> scaled) {
  if (!stored.isValid()) return std::numeric_limits<qint64>::max();  // unknown: the worst
  const QSize at = scaled.value_or(stored);
  const qint64 pixels = qint64(at.width()) * at.height() * (scaled ? 4 : 1);
  return std::min(pixels, qint64(stored.width()) * stored.height()) * 4;
}

Result<DecodedPicture> decode_raster(const QString& path, int max_side) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  reader.setAllocationLimit(int(kMaxDecodePixels * 4 / (1024 * 1024)));
  const QSize stored = reader.size();
  if (!reader.canRead()) return decode_error(path, reader.errorString().toStdString());
  if (stored.isValid() && qint64(stored.width()) * stored.height() > kMaxDecodePixels)
    return decode_error(path, "picture too large");
  // JPEG and TIFF are turned by the reader; the orientation that PNG and WebP carry is ours to
  // apply, so that every format is shown as its measured size says.
  const QImageIOHandler::Transformations by_reader = reader.transformation();
  const QImageIOHandler::Transformations ours =
      sheet::orientation_left_to_apply(reader, QFile::encodeName(path).toStdString());
  const bool turned = (by_reader | ours) & QImageIOHandler::TransformationRotate90;
  std::optional<QSize> scaled;
  // A palette picture is scaled here instead: the reader's scaling hands it back in its
  // palette, dithered.
  if (stored.isValid() && max_side > 0 && std::max(stored.width(), stored.height()) > max_side &&
      !indexed(reader.imageFormat())) {
    // Scaled decoding (JPEG DCT scaling) applies to the stored orientation.
    scaled = fit_within(stored, max_side);
    reader.setScaledSize(*scaled);
  }
  QImage image;
  {
    // Held until the picture is down to its size.
    const DecodeBudget::Ticket turn =
        DecodeBudget::shared().enter(raster_decode_bytes(stored, scaled));
    image = reader.read();
    if (image.isNull()) return decode_error(path, reader.errorString().toStdString());
    image = true_colour(std::move(image));
    if (max_side > 0 && std::max(image.width(), image.height()) > max_side)
      image = image.scaled(fit_within(image.size(), max_side), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
  }
  // Turned after scaling: the small picture is the one copied.
  image = sheet::transformed_by(std::move(image), ours);
  QSize source = stored.isValid() ? (turned ? stored.transposed() : stored) : image.size();
  return DecodedPicture{image, source};
}

}  // namespace

QSize fit_within(QSize size, int side) {
  if (size.width() <= 0 || size.height() <= 0) return QSize(1, 1);
  if (std::max(size.width(), size.height()) <= side) return size;
  double r = std::min(double(side) / size.width(), double(side) / size.height());
  return QSize(std::max(1, int(std::lround(size.width() * r))),
               std::max(1, int(std::lround(size.height() * r))));
}

QByteArray strip_external_svg_references(const QByteArray& svg) {
  // Blank out the value of every href / xlink:href that is not a fragment or a data: URL, and
  // every url(...) reference that is not a fragment. Values keep their length so offsets in
  // the document stay meaningful to nobody but us; the renderer simply sees nothing to load.
  QByteArray out = svg;
  auto blank = [&](qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) out[i] = ' ';
  };
  for (qsizetype pos = 0; (pos = out.indexOf("href", pos)) >= 0; pos += 4) {
    qsizetype q = pos + 4;
    while (q < out.size() && (out[q] == ' ' || out[q] == '\t' || out[q] == '\n' || out[q] == '\r'))
      ++q;
    if (q >= out.size() || out[q] != '=') continue;
    ++q;
    while (q < out.size() && (out[q] == ' ' || out[q] == '\t' || out[q] == '\n' || out[q] == '\r'))
      ++q;
    if (q >= out.size() || (out[q] != '"' && out[q] != '\'')) continue;
    const char quote = out[q];
    qsizetype end = out.indexOf(quote, q + 1);
    if (end < 0) end = out.size();
    QByteArray value = out.mid(q + 1, end - q - 1).trimmed();
    if (!value.startsWith('#') && !value.startsWith("data:")) blank(q + 1, end);
  }
  for (qsizetype pos = 0; (pos = out.indexOf("url(", pos)) >= 0; pos += 4) {
    qsizetype end = out.indexOf(')', pos);
    if (end < 0) end = out.size();
    QByteArray value = out.mid(pos + 4, end - pos - 4).trimmed();
    if (value.startsWith('"') || value.startsWith('\'')) value = value.mid(1);
    if (!value.startsWith('#')) blank(pos + 4, end);
  }
  return out;
}

Result<DecodedPicture> decode_picture(const QString& path, int max_side) {
  QByteArray head = head_of(path, 4096);
  if (head.isEmpty()) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return decode_error(path, f.errorString().toStdString());
    return decode_error(path, "empty file");
  }
  if (looks_like_pdf(head)) return decode_pdf(path, max_side);
  if (looks_like_heif(head)) return decode_heif(path, max_side);
  {
    QImageReader probe(path);
    probe.setDecideFormatFromContent(true);
    if (probe.canRead() && probe.format() != "svg" && probe.format() != "svgz")
      return decode_raster(path, max_side);
  }
  if (looks_like_svg(path, head)) return decode_svg(path, max_side);
  return decode_raster(path, max_side);
}

}  // namespace tessarine::app
