#pragma once
// Registers the accessible interfaces of the painted views (boards home, board rows and canvas,
// trash list) with Qt's accessibility, so that AT-SPI clients can read and select their cards
// and rows. Once per process, before the first window is shown.

namespace tessarine::app {

void install_accessible_views();

}  // namespace tessarine::app
