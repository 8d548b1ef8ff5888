/*
 * Converts the program's clipboard content to QMimeData and back, and moves it through Qt's
 * clipboard. Writing goes through clipboard_mime, which picks one layout from the first entry and
 * the number of entries; reading goes through clipboard_content, which looks for file paths before
 * text and pictures. The two conversions do not touch the clipboard themselves. A round trip may
 * change the shape of the content: several texts come back as one, and pictures mixed with texts
 * are not written unless paths come first.
 */
#include "platform/clipboard.hpp"

#include <QFile>
#include <QGuiApplication>
#include <QUrl>
#include <cstring>
#include <string>

#include "tessarine/base/utf8.hpp"

namespace tessarine::platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPlainText = "text/plain";
constexpr const char* kPlainTextUtf8 = "text/plain;charset=utf-8";

// The size is passed explicitly, so bytes after an embedded zero are kept.
QByteArray bytes_of(std::string_view s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
std::string string_of(const QByteArray& b) {
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// The hash is taken over the same text that is written, and its 8 bytes are what read_text_entry
// compares. Without metadata neither private entry is written, and the text looks like that of
// another program.
void write_plain_text(QMimeData& mime, const std::string& text,
                      const std::optional<std::string>& metadata) {
  mime.setText(QString::fromUtf8(bytes_of(text)));
  if (!metadata) return;
  auto hash = clipboard::clipboard_text_hash(text);
  mime.setData(kTextHashType, QByteArray(reinterpret_cast<const char*>(hash.data()), 8));
  mime.setData(kMetadataType, bytes_of(*metadata));
}

void write_image(QMimeData& mime, const clipboard::ClipboardImage& image) {
  mime.setData(clipboard_image_type(image.format),
               QByteArray(reinterpret_cast<const char*>(image.bytes.data()),
                          static_cast<qsizetype>(image.bytes.size())));
}

QList<QUrl> file_urls(const std::vector<fs::path>& paths) {
  QList<QUrl> urls;
  for (const auto& path : paths) {
    // Names that are not UTF-8 are written with replacement characters.
    urls.append(QUrl::fromLocalFile(QString::fromUtf8(bytes_of(utf8_lossy(path.native())))));
  }
  return urls;
}

// Files first: the URLs, then every further text or picture beside them; a later entry of a
// type already written replaces it, and no metadata goes with the text.
void write_with_paths(QMimeData& mime, const clipboard::ClipboardContent& content) {
  // std::get throws if the first entry is not paths; clipboard_mime tests this before calling.
  mime.setUrls(file_urls(std::get<clipboard::ClipboardPaths>(content.entries.front()).paths));
  // Further path entries match neither branch and are skipped; only those of the first entry
  // become URLs.
  for (size_t i = 1; i < content.entries.size(); ++i) {
    const auto& entry = content.entries[i];
    if (const auto* text = std::get_if<clipboard::ClipboardText>(&entry)) {
      mime.setText(QString::fromUtf8(bytes_of(text->text)));
    } else if (const auto* image = std::get_if<clipboard::ClipboardImage>(&entry)) {
      write_image(mime, *image);
    }
  }
}

// Joins the texts without a separator, so "ab" and "cd" become "abcd". The first metadata found is
// then tied to the hash of the whole joined text, not to that of the entry it came from.
void write_joined_texts(QMimeData& mime, const clipboard::ClipboardContent& content) {
  std::string joined;
  std::optional<std::string> metadata;
  for (const auto& entry : content.entries) {
    const auto* text = std::get_if<clipboard::ClipboardText>(&entry);
    if (!text) continue;
    joined += text->text;
    if (!metadata && text->metadata) metadata = text->metadata;
  }
  write_plain_text(mime, joined, metadata);
}

// Reads the text and, when the checks pass, its metadata. Each failed check returns the text
// alone, so a damaged or foreign private entry costs the metadata but not the text.
std::optional<clipboard::ClipboardText> read_text_entry(const QMimeData& mime) {
  std::string text;
  // The type that names UTF-8 is tried first and its bytes are taken directly; plain text is
  // decoded by Qt first. Both pass through utf8_lossy before the hash is computed.
  if (mime.hasFormat(kPlainTextUtf8)) {
    text = utf8_lossy(string_of(mime.data(kPlainTextUtf8)));
  } else if (mime.hasFormat(kPlainText)) {
    text = utf8_lossy(string_of(mime.text().toUtf8()));
  } else {
    return std::nullopt;
  }
  clipboard::ClipboardText entry{std::move(text), std::nullopt};
  if (!mime.hasFormat(kTextHashType) || !mime.hasFormat(kMetadataType)) return entry;
  QByteArray hash = mime.data(kTextHashType);
  // Checked before the memcmp, which would otherwise read past the end of a shorter entry.
  if (hash.size() != 8) return entry;
  auto expected = clipboard::clipboard_text_hash(entry.text);
  if (std::memcmp(hash.constData(), expected.data(), 8) != 0) return entry;
  std::string metadata = string_of(mime.data(kMetadataType));
  if (is_valid_utf8(metadata)) entry.metadata = std::move(metadata);
  return entry;
}

std::optional<clipboard::ClipboardImage> read_image_entry(const QMimeData& mime) {
  // Relies on the format values running from 0 without gaps up to the count. Their order is the
  // order of preference, and the first type present ends the search.
  for (int f = 0; f < clipboard::kClipboardImageFormatCount; ++f) {
    auto format = static_cast<clipboard::ClipboardImageFormat>(f);
    const char* type = clipboard_image_type(format);
    if (!mime.hasFormat(type)) continue;
    QByteArray data = mime.data(type);
    return clipboard::clipboard_image(format, std::vector<uint8_t>(data.begin(), data.end()));
  }
  return std::nullopt;
}

std::vector<fs::path> local_paths(const QMimeData& mime) {
  std::vector<fs::path> paths;
  if (!mime.hasFormat("text/uri-list")) return paths;
  for (const QUrl& url : mime.urls()) {
    // Web addresses in the list are skipped. A list of nothing else gives no paths, and
    // clipboard_content then goes on to text and pictures.
    if (url.isLocalFile()) paths.emplace_back(string_of(url.toLocalFile().toUtf8()));
  }
  return paths;
}

std::optional<clipboard::ClipboardContent> read_mode(QClipboard::Mode mode) {
  // The clipboard owns this object and may replace it, so it is converted at once and the pointer
  // is not kept.
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData(mode);
  if (!mime) return std::nullopt;
  return clipboard_content(*mime);
}

void write_mode(QClipboard::Mode mode, const clipboard::ClipboardContent& content) {
  // setMimeData takes ownership of the object clipboard_mime allocates, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(clipboard_mime(content), mode);
}

}  // namespace

// Used for writing and reading alike, so a type changed here changes both directions together.
const char* clipboard_image_type(clipboard::ClipboardImageFormat format) {
  switch (format) {
    case clipboard::ClipboardImageFormat::Png:
      return "image/png";
    case clipboard::ClipboardImageFormat::Jpeg:
      return "image/jpeg";
    case clipboard::ClipboardImageFormat::WebP:
      return "image/webp";
    case clipboard::ClipboardImageFormat::Gif:
      return "image/gif";
    case clipboard::ClipboardImageFormat::Svg:
      return "image/svg+xml";
    case clipboard::ClipboardImageFormat::Bmp:
      return "image/bmp";
    case clipboard::ClipboardImageFormat::Tiff:
      return "image/tiff";
    case clipboard::ClipboardImageFormat::Ico:
      return "image/vnd.microsoft.icon";
    case clipboard::ClipboardImageFormat::Pbm:
      return "image/x-portable-bitmap";
  }
  // Reached only by a value outside the enumerators. The switch has no default, which lets a
  // compiler warn when a new format lacks a case.
  return "image/png";
}

// Returns a new object that the caller must own or hand on, also for empty content.
QMimeData* clipboard_mime(const clipboard::ClipboardContent& content) {
  auto* mime = new QMimeData;
  const auto& entries = content.entries;
  if (entries.empty()) return mime;
  if (std::holds_alternative<clipboard::ClipboardPaths>(entries.front())) {
    write_with_paths(*mime, content);
  } else if (entries.size() == 1 &&
             std::holds_alternative<clipboard::ClipboardImage>(entries.front())) {
    write_image(*mime, std::get<clipboard::ClipboardImage>(entries.front()));
  } else {
    // Takes what the other layouts do not: one or more texts, or a mix that does not start with
    // paths. Entries that are not text are left out.
    write_joined_texts(*mime, content);
  }
  return mime;
}

std::optional<clipboard::ClipboardContent> clipboard_content(const QMimeData& mime) {
  clipboard::ClipboardContent content;
  if (auto paths = local_paths(mime); !paths.empty()) {
    content.entries.emplace_back(clipboard::ClipboardPaths{std::move(paths)});
    if (auto text = read_text_entry(mime)) content.entries.emplace_back(std::move(*text));
    return content;
  }
  // Both may be present, with the text first. Writing such content back takes the joined layout
  // and keeps only the text.
  if (auto text = read_text_entry(mime)) content.entries.emplace_back(std::move(*text));
  if (auto image = read_image_entry(mime)) content.entries.emplace_back(std::move(*image));
  if (content.entries.empty()) return std::nullopt;
  return content;
}

std::optional<clipboard::ClipboardContent> read_from_clipboard() {
  return read_mode(QClipboard::Clipboard);
}

void write_to_clipboard(const clipboard::ClipboardContent& content) {
  write_mode(QClipboard::Clipboard, content);
}

std::optional<clipboard::ClipboardContent> read_from_find_pasteboard() {
  if (!QGuiApplication::clipboard()->supportsFindBuffer()) return std::nullopt;
  return read_mode(QClipboard::FindBuffer);
}

void write_to_find_pasteboard(const clipboard::ClipboardContent& content) {
  if (!QGuiApplication::clipboard()->supportsFindBuffer()) return;
  write_mode(QClipboard::FindBuffer, content);
}

}  // namespace tessarine::platform
