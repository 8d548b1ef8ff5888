#pragma once
// The board views' tests run them under the one owner that runs them on their own
// (bench/support/harness_host.hpp), on a library in a private folder of their own, with the
// application made first.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <string>
#include <vector>

#include "board/board_body.hpp"
#include "board/board_controller.hpp"
#include "board/canvas_ops.hpp"
#include "harness_host.hpp"
#include "support/qt_app.hpp"
#include "support/temp_dir.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine::testing_support {

using test::qt_app;
using test::TempDir;

// Made before the host, which keeps its library in the folder.
struct HostFolder {
  HostFolder() { test::qt_app(); }
  test::TempDir tmp;
};

class FakeHost : public HostFolder, public harness::HarnessHost {
 public:
  FakeHost() : harness::HarnessHost(tmp.path() / "lib") {}
};

}  // namespace tessarine::testing_support
