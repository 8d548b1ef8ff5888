/*
 * Turns screenshot requests and answers into bytes and back. A request is encoded to one line of
 * six space-separated fields and decoded only if each field passes its range check. An answer is a
 * text header, followed for a picture by raw pixels, and the reader gathers it over as many feeds
 * as it takes: first the header, then the pixel count that follows from the expected size.
 */
#include "enrich/page_shot_wire.hpp"

#include <QList>
#include <cstdint>
#include <cstring>

namespace tessarine::app {

namespace {

// Sides of a page screenshot: the view is 1280 x 800; anything far beyond is no request of ours.
constexpr int kMaxSide = 4096;

// Printing the value back and comparing accepts just one spelling per number: "+5" and "007" parse
// as 5 and 7 but print differently, so they give none.
std::optional<int> read_int(const QByteArray& text, int low, int high) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < low || value > high || QByteArray::number(value) != text) return std::nullopt;
  return value;
}

}  // namespace

std::optional<QByteArray> encode_page_shot_request(const PageShotRequest& request) {
  const QByteArray address = request.url.toEncoded();
  // The decoder splits on spaces and the line ends at a newline, so neither may occur in the
  // address; other control characters are refused too.
  for (char c : address) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return std::nullopt;
  }
  QByteArray line =
      QByteArray::number(request.size.width()) + ' ' + QByteArray::number(request.size.height()) +
      ' ' + QByteArray::number(request.settle_ms) + ' ' + QByteArray::number(request.deadline_ms) +
      ' ' + QByteArray::number(request.watchdog_ms) + ' ' + address + '\n';
  if (line.size() > kPageShotMaxLine) return std::nullopt;
  return line;
}

std::optional<PageShotRequest> decode_page_shot_request(const QByteArray& line) {
  const QList<QByteArray> parts = line.split(' ');
  // Empty parts count as well, so a doubled space makes seven parts and the line is refused.
  if (parts.size() != 6) return std::nullopt;
  auto width = read_int(parts[0], 1, kMaxSide);
  auto height = read_int(parts[1], 1, kMaxSide);
  auto settle = read_int(parts[2], 0, 600'000);
  auto deadline = read_int(parts[3], 0, 600'000);
  auto watchdog = read_int(parts[4], 0, 600'000);
  if (!width || !height || !settle || !deadline || !watchdog) return std::nullopt;
  QUrl url = QUrl::fromEncoded(parts[5], QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) return std::nullopt;
  return PageShotRequest{std::move(url), QSize(*width, *height), *settle, *deadline, *watchdog};
}

QByteArray encode_page_shot_none() { return "none\n"; }

QByteArray encode_page_shot_picture(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  QByteArray out =
      "picture " + QByteArray::number(rgb.width()) + ' ' + QByteArray::number(rgb.height()) + '\n';
  // Rows go out as four-byte words in the machine's own byte order, so both ends must share it.
  const qsizetype row = qsizetype(rgb.width()) * 4;
  out.reserve(out.size() + row * rgb.height());
  for (int y = 0; y < rgb.height(); ++y)
    out.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), row);
  return out;
}

PageShotAnswerReader::State PageShotAnswerReader::feed(const QByteArray& bytes) {
  // Picture, None and Broken are final: further bytes turn any of them into Broken, while an empty
  // read changes nothing.
  if (state_ != State::Waiting) {
    if (!bytes.isEmpty()) state_ = State::Broken;
    return state_;
  }
  buffer_.append(bytes);
  state_ = read();
  return state_;
}

PageShotAnswerReader::State PageShotAnswerReader::read() {
  // A negative count means the header is still unread. Once it is set, later feeds skip this block
  // and the buffer holds pixels alone.
  if (pixel_bytes_ < 0) {
    const qsizetype end = buffer_.indexOf('\n');
    // The longest valid header, "picture 4096 4096", has 17 characters, so over 64 bytes without a
    // newline cannot become one.
    if (end < 0) return buffer_.size() > 64 ? State::Broken : State::Waiting;
    const QByteArray line = buffer_.left(end);
    buffer_.remove(0, end + 1);
    if (line == "none") return buffer_.isEmpty() ? State::None : State::Broken;
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || parts[0] != "picture") return State::Broken;
    // Only the size asked for is taken, which also bounds what is read.
    if (read_int(parts[1], 1, kMaxSide) != expected_.width() ||
        read_int(parts[2], 1, kMaxSide) != expected_.height())
      return State::Broken;
    // Widened before multiplying; 1280 x 800 gives 4,096,000 bytes.
    pixel_bytes_ = qsizetype(expected_.width()) * expected_.height() * 4;
  }
  if (buffer_.size() < pixel_bytes_) return State::Waiting;
  if (buffer_.size() > pixel_bytes_) return State::Broken;
  QImage picture(expected_, QImage::Format_RGB32);
  if (picture.isNull()) return State::Broken;
  const qsizetype row = qsizetype(expected_.width()) * 4;
  for (int y = 0; y < expected_.height(); ++y) {
    auto* line = reinterpret_cast<uint32_t*>(picture.scanLine(y));
    std::memcpy(line, buffer_.constData() + row * y, static_cast<size_t>(row));
    // The fourth byte of RGB32 must be opaque; the helper's word is not taken for it.
    for (int x = 0; x < expected_.width(); ++x) line[x] |= 0xff000000u;
  }
  buffer_.clear();
  picture_ = std::move(picture);
  return State::Picture;
}

}  // namespace tessarine::app
