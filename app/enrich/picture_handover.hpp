#pragma once
// Pictures decoded on a worker thread and kept by the main thread, handed over in pages of their
// own. The heap keeps what a worker allocates in that worker's arena, and an arena gives memory
// back only from its top: a picture kept there for long (the picture cache holds dozens) pins
// the pages below it, so the next decodes are laid above it and the arena's resident pages creep
// up towards its full size. A picture in pages of its own goes back to the system the moment it
// is dropped, and the worker's decoding leaves nothing behind in its arena.

#include <QImage>

namespace tessarine::app {

// `image` copied into pages mapped for it alone (unmapped when the last copy goes), or `image`
// itself when it is small or the pages cannot be had.
QImage in_own_pages(const QImage& image);

}  // namespace tessarine::app
