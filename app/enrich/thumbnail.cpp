/*
 * Turns a source picture into a JPEG file: it is decoded near the wanted size, encoded in memory,
 * then written to disk. The JPEG goes to a temporary neighbour of the destination first, and only
 * a complete file is renamed over the old one. Each step's error ends the work, and once writing
 * has begun the temporary file is removed as well.
 */
#include "enrich/thumbnail.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <cerrno>
#include <cstdio>

#include "enrich/picture_decode.hpp"
#include "tessarine/base/format.hpp"
#include "tessarine/base/id.hpp"

namespace tessarine::app {

namespace {

constexpr int kJpegQuality = 80;

Result<QByteArray> encode_jpeg(const QImage& picture) {
  // JPEG has no alpha: the stored colour values of transparent pixels are kept as they are.
  QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpg");
  writer.setQuality(kJpegQuality);
  writer.setProgressiveScanWrite(false);
  if (!writer.write(rgb)) return Error(writer.errorString().toStdString());
  return bytes;
}

// write() may take only part of the data, so the loop goes on from `done`; a result of zero counts
// as EIO so that it cannot spin. The caller removes a half-written file.
Status write_file(const std::string& path, const QByteArray& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return Error::from_errno(errno).context(strfmt("creating {}", path));
  qsizetype done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // errno is saved here because close() may overwrite it.
      int err = n < 0 ? errno : EIO;
      ::close(fd);
      return Error::from_errno(err).context(strfmt("writing {}", path));
    }
    done += n;
  }
  if (::close(fd) != 0) return Error::from_errno(errno).context(strfmt("writing {}", path));
  return {};
}

}  // namespace

Result<std::pair<uint32_t, uint32_t>> make_thumbnail(const QString& source,
                                                     const QString& destination, int max_side) {
  auto decoded = decode_picture(source, max_side);
  if (!decoded) return std::move(decoded).error();
  auto jpeg = encode_jpeg(decoded->image);
  if (!jpeg) return std::move(jpeg).error();

  QFileInfo dest(destination);
  const QString folder = dest.absolutePath();
  if (!QDir().mkpath(folder)) return Error(strfmt("creating {}", folder.toStdString()));
  // A unique temporary name: two workers never share it. It ends in "jpg.tmp" so it is never
  // taken for a thumbnail.
  const std::string temp =
      (folder + QLatin1Char('/') + dest.completeBaseName() + QLatin1Char('.') +
       QString::fromStdString(Id::random().str().substr(0, 8)) + QStringLiteral(".jpg.tmp"))
          .toStdString();
  if (auto written = write_file(temp, *jpeg); !written) {
    ::unlink(temp.c_str());
    return std::move(written).error();
  }
  if (std::rename(temp.c_str(), destination.toStdString().c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return Error::from_errno(err).context(strfmt("renaming into {}", destination.toStdString()));
  }
  // An invalid QSize is -1 by -1; without the clamp it would wrap to a huge unsigned number.
  QSize s = decoded->source_size;
  return std::pair<uint32_t, uint32_t>{uint32_t(std::max(0, s.width())),
                                       uint32_t(std::max(0, s.height()))};
}

}  // namespace tessarine::app
