#pragma once
// The pictures the program carries inside itself: its 42 icons, the application picture and the
// component kit's default icons, looked up by path.

#include <QColor>
#include <QPixmap>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tessarine/base/error.hpp"

namespace tessarine::app {

class Assets {
 public:
  // The asset's bytes, borrowed from constant data. The program's own paths match exactly (and
  // win over a kit icon of the same name); other paths are looked up among the kit's icons with
  // backslashes read as slashes. Fails with `could not find asset at path "<path>"`.
  static Result<std::span<const unsigned char>> load(std::string_view path);

  // The kit icons' paths that begin with `prefix`, in path order. The program's own assets are
  // not listed.
  static std::vector<std::string_view> list(std::string_view prefix);
};

// An SVG element showing one asset; views give it size and colour when they draw it.
struct SvgElement {
  std::string path;
};

// The element of one of the program's icons ("trash" gives "icons/trash.svg").
SvgElement icon(std::string_view name);

// Draws an SVG asset at `size` logical pixels in `color` (the icon's strokes use the text
// colour). An empty pixmap when the asset is missing.
QPixmap render_svg(const SvgElement& element, QSize size, const QColor& color,
                   qreal device_ratio = 1.0);

// The application picture, for the windows' icon.
QPixmap application_picture();

}  // namespace tessarine::app
