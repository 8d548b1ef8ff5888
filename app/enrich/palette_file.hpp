#pragma once
#include <QString>
#include <string>
#include <vector>

#include "tessarine/base/error.hpp"

namespace tessarine::app {

// The palette texts of a picture file (decoded, fitted into 64 x 64, alpha dropped).
Result<std::vector<std::string>> palette_of_image_file(const QString& path);

// The palette of an SVG rasterised at 64 px: pixels with alpha above 128, unpremultiplied.
// Empty when the file cannot be read or rendered or has no such pixel.
std::vector<std::string> palette_of_svg(const QString& path);

}  // namespace tessarine::app
