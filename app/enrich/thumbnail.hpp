#pragma once
// Card thumbnails, page-screenshot pictures and document previews: a baseline JPEG whose longer
// side is at most `max_side`, written under a temporary name and renamed into place.

#include <QString>
#include <cstdint>
#include <utility>

#include "tessarine/base/error.hpp"

namespace tessarine::app {

// Returns the source picture's size as displayed (width and height exchanged for pictures
// stored turned by a quarter). The destination is untouched on failure.
Result<std::pair<uint32_t, uint32_t>> make_thumbnail(const QString& source,
                                                     const QString& destination, int max_side);

}  // namespace tessarine::app
