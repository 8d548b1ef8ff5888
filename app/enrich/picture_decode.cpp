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
#include <vector>

#include "enrich/heif_library.hpp"
#include "enrich/pdf_reader.hpp"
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
  err =
      heif.decode_image(shown, &d.image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr);
  if (err.code != heif_error_Ok)
    return decode_error(path, err.message ? err.message : "cannot decode HEIF");
  int stride = 0;
  const uint8_t* data = heif.image_get_plane_readonly(d.image, heif_channel_interleaved, &stride);
  const int iw = heif.image_get_width(d.image, heif_channel_interleaved);
  const int ih = heif.image_get_height(d.image, heif_channel_interleaved);
  if (!data || iw <= 0 || ih <= 0) return decode_error(path, "cannot decode HEIF");
  // Read in place: scaling makes a picture of its own, so only an unscaled one is copied.
  const QImage decoded(data, iw, ih, stride, QImage::Format_RGB888);
  const QSize source = d.thumbnail ? QSize(w, h) : decoded.size();
  QImage image = max_side > 0 && std::max(iw, ih) > max_side
                     ? decoded.scaled(fit_within(decoded.size(), max_side), Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation)
                     : decoded.copy();
  if (image.isNull()) return decode_error(path, "cannot decode HEIF");
  return DecodedPicture{image, source};
}

Result<DecodedPicture> decode_raster(const QString& path, int max_side) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  reader.setAllocationLimit(int(kMaxDecodePixels * 4 / (1024 * 1024)));
  QSize stored = reader.size();
  if (!reader.canRead()) return decode_error(path, reader.errorString().toStdString());
  if (stored.isValid() && qint64(stored.width()) * stored.height() > kMaxDecodePixels)
    return decode_error(path, "picture too large");
  const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
  if (stored.isValid() && max_side > 0 && std::max(stored.width(), stored.height()) > max_side) {
    // Scaled decoding (JPEG DCT scaling) applies to the stored orientation.
    reader.setScaledSize(fit_within(stored, max_side));
  }
  QImage image = reader.read();
  if (image.isNull()) return decode_error(path, reader.errorString().toStdString());
  QSize source = stored.isValid() ? (turned ? stored.transposed() : stored) : image.size();
  if (max_side > 0 && std::max(image.width(), image.height()) > max_side)
    image = image.scaled(fit_within(image.size(), max_side), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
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
