#pragma once
// HEIC pictures made the way a phone stores them (HEVC, with an embedded thumbnail), for the
// thumbnail tests and benchmark. Writing them needs libheif's encoder; the program itself only
// ever reads HEIC.

#include <QImage>
#include <QString>

namespace tessarine::sample {

// Writes `primary` to `path` with `thumbnail`, scaled to at most `thumb_side` on its longer
// side, stored as its thumbnail. Passing the primary again gives the usual file; a thumbnail
// that looks different lets a test see which of the two a reader decoded. `quality` is the
// encoder's 0-100 lossy quality, or -1 for its default.
bool write_heic(const QString& path, const QImage& primary, const QImage& thumbnail, int thumb_side,
                int quality = -1);

}  // namespace tessarine::sample
