#pragma once
// What the program and its page screenshot helper say to each other over the helper's standard
// input and output. A request is one line: the view's size, the three times of
// `PageSnapshotTiming` and the page's address. An answer is a line "none", or a line
// "picture W H" followed by exactly W x H pixels of 4 bytes (QImage::Format_RGB32). The
// program believes nothing of an answer but a picture of the size it asked for.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QUrl>
#include <optional>

namespace tessarine::app {

struct PageShotRequest {
  QUrl url;
  QSize size;
  int settle_ms = 0;
  int deadline_ms = 0;
  int watchdog_ms = 0;
};

// The longest line either side writes; a longer one is no line of ours.
inline constexpr qsizetype kPageShotMaxLine = 16 * 1024;

// The request's line, newline included; none when the address cannot go on one line.
std::optional<QByteArray> encode_page_shot_request(const PageShotRequest& request);
// The request of a line (without its newline); none when it is not one.
std::optional<PageShotRequest> decode_page_shot_request(const QByteArray& line);

QByteArray encode_page_shot_none();
// The header line and the pixels, for a picture made RGB32 first.
QByteArray encode_page_shot_picture(const QImage& picture);

// Reads answers from the bytes as they arrive.
class PageShotAnswerReader {
 public:
  enum class State { Waiting, Picture, None, Broken };
  explicit PageShotAnswerReader(QSize expected) : expected_(expected) {}
  // Takes more bytes; the answer's state after them. Bytes past a whole answer make it Broken.
  State feed(const QByteArray& bytes);
  // The picture once the state is Picture.
  QImage take_picture() { return std::move(picture_); }

 private:
  State read();
  QSize expected_;
  QByteArray buffer_;
  qsizetype pixel_bytes_ = -1;  // while the pixels of a picture are awaited
  State state_ = State::Waiting;
  QImage picture_;
};

}  // namespace tessarine::app
