#include "enrich/picture_decode.hpp"

#include <libheif/heif.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QSvgRenderer>
#include <cmath>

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
  QPdfDocument doc;
  if (doc.load(path) != QPdfDocument::Error::None || doc.pageCount() < 1)
    return decode_error(path, "not a readable PDF document");
  QSizeF points = doc.pagePointSize(0);
  QSize source(std::max(1, int(std::lround(points.width()))),
               std::max(1, int(std::lround(points.height()))));
  // Render the page at the wanted size even when that is larger than its size in points.
  QSize target = source.scaled(
      QSize(max_side > 0 ? max_side : 2400, max_side > 0 ? max_side : 2400), Qt::KeepAspectRatio);
  target = target.expandedTo(QSize(1, 1));
  QImage page = doc.render(0, target);
  if (page.isNull()) return decode_error(path, "cannot render the first page");
  QImage flat(page.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  QPainter(&flat).drawImage(0, 0, page);
  return DecodedPicture{flat, source};
}

Result<DecodedPicture> decode_heif(const QString& path, int max_side) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return decode_error(path, f.errorString().toStdString());
  if (f.size() > kMaxHeifBytes) return decode_error(path, "file too large");
  QByteArray bytes = f.readAll();
  heif_context* ctx = heif_context_alloc();
  heif_image_handle* handle = nullptr;
  heif_image* img = nullptr;
  auto cleanup = [&] {
    if (img) heif_image_release(img);
    if (handle) heif_image_handle_release(handle);
    heif_context_free(ctx);
  };
  heif_error err = heif_context_read_from_memory_without_copy(ctx, bytes.constData(),
                                                              size_t(bytes.size()), nullptr);
  if (err.code == heif_error_Ok) err = heif_context_get_primary_image_handle(ctx, &handle);
  if (err.code != heif_error_Ok) {
    std::string why = err.message ? err.message : "cannot read HEIF";
    cleanup();
    return decode_error(path, why);
  }
  int w = heif_image_handle_get_width(handle), h = heif_image_handle_get_height(handle);
  if (w <= 0 || h <= 0 || qint64(w) * h > kMaxDecodePixels) {
    cleanup();
    return decode_error(path, "picture too large");
  }
  err = heif_decode_image(handle, &img, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr);
  if (err.code != heif_error_Ok) {
    std::string why = err.message ? err.message : "cannot decode HEIF";
    cleanup();
    return decode_error(path, why);
  }
  int stride = 0;
  const uint8_t* data = heif_image_get_plane_readonly(img, heif_channel_interleaved, &stride);
  int iw = heif_image_get_width(img, heif_channel_interleaved);
  int ih = heif_image_get_height(img, heif_channel_interleaved);
  QImage image = QImage(data, iw, ih, stride, QImage::Format_RGB888).copy();
  cleanup();
  if (image.isNull()) return decode_error(path, "cannot decode HEIF");
  QSize source = image.size();
  if (max_side > 0 && std::max(iw, ih) > max_side)
    image =
        image.scaled(fit_within(source, max_side), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
