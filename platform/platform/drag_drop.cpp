/*
 * Reads the MIME data of an incoming drag into one payload and turns that payload into file paths;
 * for outgoing drags it builds file URLs and runs the drag. The readers are tried in a fixed order
 * and the first with a usable answer wins, so a drag offering several forms still gives one kind
 * of payload. Reading touches no disk: content is written only when a payload that isn't files is
 * materialized. IncomingDrag keeps the payload between entering and dropping, and uses the same
 * reader and writer as the free functions.
 */
#include "platform/drag_drop.hpp"

#include <QBuffer>
#include <QDrag>
#include <QFile>
#include <QImage>
#include <QStringDecoder>
#include <QUrl>
#include <QWidget>
#include <optional>
#include <string_view>
#include <utility>

#include "tessarine/adding/drop_folder.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/base/utf8.hpp"

namespace tessarine::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTarget = "tessarine_platform::window";

std::string to_utf8(const QString& s) {
  QByteArray bytes = s.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The size is passed on, so NUL bytes inside picture data are kept instead of ending the string.
std::string bytes_of(const QByteArray& data) {
  return std::string(data.constData(), static_cast<size_t>(data.size()));
}

bool is_blank(std::string_view text) { return trim_unicode_space(text).empty(); }

// URLs that are not local are skipped without failing the drag: one local file beside one web
// address gives one path. Whether the file exists is not checked here.
std::vector<fs::path> local_files(const QMimeData& mime) {
  std::vector<fs::path> paths;
  if (!mime.hasUrls()) return paths;
  for (const QUrl& url : mime.urls()) {
    if (url.isLocalFile()) paths.emplace_back(bytes_of(QFile::encodeName(url.toLocalFile())));
  }
  return paths;
}

// The table's order is the preference: a drag with both PNG and JPEG gives the PNG. A format that
// is announced but delivers no bytes falls through to the next one. Matching bytes are kept as
// they come, without decoding them.
std::optional<DropData> picture_data(const QMimeData& mime) {
  static const struct {
    const char* type;
    const char* extension;
  } kPictures[] = {{"image/png", "png"}, {"image/jpeg", "jpg"}, {"image/tiff", "tiff"}};
  for (const auto& picture : kPictures) {
    if (!mime.hasFormat(picture.type)) continue;
    QByteArray data = mime.data(picture.type);
    if (!data.isEmpty()) return DropData{picture.extension, bytes_of(data)};
  }
  // A picture offered only as an image object (a Qt program's own drag, or a kind of file we
  // take no bytes of) is kept as PNG.
  if (mime.hasImage()) {
    QImage image = qvariant_cast<QImage>(mime.imageData());
    QByteArray png;
    QBuffer buffer(&png);
    // A null image or a failed encoding ends in no picture, which leaves the link and text readers
    // their turn.
    if (!image.isNull() && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG") &&
        !png.isEmpty()) {
      return DropData{"png", bytes_of(png)};
    }
  }
  return std::nullopt;
}

// Browsers write "text/x-moz-url" in UTF-16 (with or without a byte order mark), others in
// UTF-8; a NUL byte gives UTF-16 away.
QString decode_moz_url(const QByteArray& data) {
  auto encoding = QStringConverter::Utf8;
  if (data.startsWith("\xFF\xFE") || data.contains('\0')) encoding = QStringConverter::Utf16LE;
  // This test comes last because big-endian text usually holds NUL bytes too, so the line before
  // has already chosen little-endian for it.
  if (data.startsWith("\xFE\xFF")) encoding = QStringConverter::Utf16BE;
  QStringDecoder decode(encoding);
  return decode(data);
}

// "{address}\n{title}" from text whose first line is the address and second the title.
std::optional<DropData> link_from_lines(const std::string& text) {
  // Without a line break the whole text is the address and the title stays empty. For example, " a
  // \n b \nc" gives "a\nb", and "a" alone gives "a\n": the separator is written in both cases.
  size_t end = text.find('\n');
  std::string_view address = trim_unicode_space(std::string_view(text).substr(0, end));
  if (address.empty()) return std::nullopt;
  std::string_view title;
  if (end != std::string::npos) {
    std::string_view rest = std::string_view(text).substr(end + 1);
    title = trim_unicode_space(rest.substr(0, rest.find('\n')));
  }
  return DropData{"tessarine-url", std::string(address) + "\n" + std::string(title)};
}

std::optional<DropData> first_web_address(const QByteArray& uri_list) {
  for (const QByteArray& raw : uri_list.split('\n')) {
    // Lines of a URI list end in CR LF, so trimming removes the CR left by the split; lines
    // starting with '#' are comments in that format.
    QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    QString scheme = QUrl(QString::fromUtf8(line)).scheme().toLower();
    if (scheme == "http" || scheme == "https") return link_from_lines(bytes_of(line));
  }
  return std::nullopt;
}

// The formats that can carry a title come first. One whose address is blank does not end the
// search; the URI list is last and its answer is final.
std::optional<DropData> link_data(const QMimeData& mime) {
  if (mime.hasFormat("text/x-moz-url")) {
    if (auto link = link_from_lines(to_utf8(decode_moz_url(mime.data("text/x-moz-url"))))) {
      return link;
    }
  }
  if (mime.hasFormat("_NETSCAPE_URL")) {
    if (auto link = link_from_lines(utf8_lossy(bytes_of(mime.data("_NETSCAPE_URL"))))) return link;
  }
  if (mime.hasFormat("text/uri-list")) return first_web_address(mime.data("text/uri-list"));
  return std::nullopt;
}

std::optional<DropData> text_data(const QMimeData& mime) {
  std::string text;
  if (mime.hasFormat("text/plain;charset=utf-8")) {
    text = utf8_lossy(bytes_of(mime.data("text/plain;charset=utf-8")));
  } else if (mime.hasFormat("text/plain")) {
    text = to_utf8(mime.text());
  }
  // The blank test only decides whether the text counts; the text itself keeps its outer spaces
  // and line breaks.
  if (is_blank(text)) return std::nullopt;
  return DropData{"tessarine-text", std::move(text)};
}

}  // namespace

// Files come first so that a dragged picture file is added itself, not as a copy of its pixels.
// Pictures come before links so that a picture dragged with its address gives the picture.
DropPayload drop_payload(const QMimeData& mime) {
  if (auto files = local_files(mime); !files.empty()) return DropFiles{std::move(files)};
  if (auto picture = picture_data(mime)) return std::move(*picture);
  if (auto link = link_data(mime)) return std::move(*link);
  if (auto text = text_data(mime)) return std::move(*text);
  return std::monostate{};
}

// Does the full read, including a possible PNG encoding, and discards the result.
bool drop_accepts(const QMimeData& mime) {
  return !std::holds_alternative<std::monostate>(drop_payload(mime));
}

Result<std::vector<fs::path>> materialize_drop(const QMimeData& mime) {
  return materialize_drop(drop_payload(mime));
}

Result<std::vector<fs::path>> materialize_drop(DropPayload payload) {
  if (auto* files = std::get_if<DropFiles>(&payload)) return std::move(files->paths);
  auto* data = std::get_if<DropData>(&payload);
  if (!data) return Error("nothing in the drag can be added");
  auto written = adding::write_drop_file(data->extension, data->content);
  if (!written) return std::move(written).error();
  return std::vector<fs::path>{std::move(*written)};
}

bool IncomingDrag::enter(const QMimeData& mime) {
  payload_ = drop_payload(mime);
  return usable();
}

// The stored payload is taken out before anything can fail, so usable() is false afterwards and
// the next drag cannot inherit it. An enter() that found nothing usable also leads to a second
// read here.
Result<std::vector<fs::path>> IncomingDrag::drop(const QMimeData& mime) {
  DropPayload payload = std::exchange(payload_, std::monostate{});
  if (std::holds_alternative<std::monostate>(payload)) payload = drop_payload(mime);
  return materialize_drop(std::move(payload));
}

QMimeData* outgoing_drag_mime(const std::vector<OutgoingDragItem>& items) {
  QList<QUrl> urls;
  for (const auto& item : items) {
    const std::string& bytes = item.path.native();
    // A path string can hold a NUL, but system calls stop at it and would name a different file.
    if (bytes.find('\0') != std::string::npos) {
      log::warn(kTarget, "start_external_drag skipped path containing an interior nul byte");
      continue;
    }
    urls.append(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(bytes))));
  }
  auto* mime = new QMimeData;
  mime->setUrls(urls);
  return mime;
}

bool start_external_drag(QWidget* source, const std::vector<OutgoingDragItem>& items) {
  if (items.empty()) {
    log::warn(kTarget, "start_external_drag declined: no paths");
    return false;
  }
  QMimeData* mime = outgoing_drag_mime(items);
  // Counted now because the drag owns the data once setMimeData has run.
  const auto count = mime->urls().size();
  if (count == 0) {
    // No QDrag has taken the data yet, so it must be freed here.
    delete mime;
    log::warn(kTarget, "start_external_drag declined: no dragging items");
    return false;
  }
  auto* drag = new QDrag(source);
  drag->setMimeData(mime);
  // Copy is the only action offered, so the receiver is not invited to move the originals. The
  // result is not looked at: a cancelled drag also returns true.
  drag->exec(Qt::CopyAction, Qt::CopyAction);
  log::debug(kTarget, "start_external_drag completed: started={}, item_count={}", true, count);
  return true;
}

}  // namespace tessarine::platform
