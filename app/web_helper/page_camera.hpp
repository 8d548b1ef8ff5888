#pragma once
// The page screenshot helper's camera: a page loaded in a hidden, off-the-record web view and
// photographed. The view has the size asked for, is light, without pop-ups, dialogs,
// downloads, permissions or autoplay, and loads only http and https pages. One call, one
// result, always. Only the helper program links the web engine; the program asks it for
// pictures (enrich/page_snapshot.hpp).

#include <QImage>
#include <QSize>
#include <QUrl>
#include <functional>

#include "enrich/page_shot_wire.hpp"

namespace tessarine::app {

// Process-wide settings of the web engine. Call before the QApplication is made: the engine
// reads them once, when it starts.
void prepare_page_camera();

// Loads the request's page and photographs its top: `done` runs once, later, on the main
// thread, with the picture or a null image.
void photograph(const PageShotRequest& request, std::function<void(QImage)> done);

}  // namespace tessarine::app
