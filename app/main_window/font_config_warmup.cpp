#include "main_window/font_config_warmup.hpp"

#include <fontconfig/fontconfig.h>

namespace tessarine::app {

// Fontconfig sets its one default configuration atomically: the toolkit's own call later finds
// it read (or, should it come first, the two readings agree and one is kept).
FontConfigWarmup::FontConfigWarmup() : thread_([] { FcInit(); }) {}

FontConfigWarmup::~FontConfigWarmup() { thread_.join(); }

}  // namespace tessarine::app
