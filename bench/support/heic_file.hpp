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

// Writes `stored` as the pixels of a HEIC picture with no thumbnail, shown as an EXIF
// `orientation` (1-8) would show them: the file says so with its rotation and mirror boxes.
// With `clean_aperture`, a picture whose sides the codec cannot take as they are is stored
// padded, with a clean-aperture box that crops it back (as cameras store such pictures), instead
// of inside a grid.
bool write_heic_picture(const QString& path, const QImage& stored, int orientation = 1,
                        bool clean_aperture = false);

// Changes the size that the file's spatial extent property of `from` declares into `to`, in
// place; false when the file holds none of that size. The coded pictures stay as they are: a
// file whose declared size is smaller than its coded frame, or one whose clean aperture crops a
// frame wider than declared, as some cameras write them.
bool declare_heic_size(const QString& path, QSize from, QSize to);

// Lists each item's extent first among its properties, as cameras write them (libheif lists a
// clean aperture before the extent). The file must hold one property association box of the
// short form; false otherwise.
bool list_heic_extent_first(const QString& path);

}  // namespace tessarine::sample
