#include <QApplication>
#include <QStringList>
#include <chrono>
#include <filesystem>

#include "enrich/picture_decode.hpp"
#include "main_window/allocator.hpp"
#include "main_window/font_config_warmup.hpp"
#include "main_window/qt_messages.hpp"
#include "main_window/shell.hpp"
#include "platform/platform.hpp"
#include "store/app_dirs.hpp"
#include "tessarine/base/log.hpp"
#include "workspace/open_paths.hpp"
#include "workspace/snapshot_prefetch.hpp"

using namespace tessarine;
using namespace tessarine::app;

int main(int argc, char** argv) {
  tune_allocator();
  // Installed first: every later record goes through it (Debug under TESSARINE_DEBUG).
  log::install_process_logger();
  route_qt_messages();
  const auto launch = std::chrono::steady_clock::now();
  FontConfigWarmup fonts;

  // The library's snapshot is read while the toolkit starts and the window opens.
  SnapshotPrefetch snapshot(app_dirs().cache);
  platform::Platform platform(argc, argv);
  // The file preview decodes pictures as the cards do, with the same size limits.
  platform.set_preview_decoder([](const QString& path, int max_side) -> Result<QImage> {
    Result<DecodedPicture> decoded = decode_picture(path, max_side);
    if (!decoded) return std::move(decoded).error();
    return std::move(decoded->image);
  });
  platform.on_open_urls([](QStringList urls) {
    std::vector<std::string> texts;
    for (const QString& url : urls) texts.push_back(url.toStdString());
    handle_open_urls(texts);
  });

  // One running instance per data folder: a second one hands over its files and ends.
  std::error_code ec;
  std::filesystem::path data = std::filesystem::absolute(app_dirs().data, ec);
  platform.set_instance_key(QString::fromStdString(data.lexically_normal().string()));

  Shell shell(platform, &snapshot);
  return platform.run([&shell, launch] { shell.init_app(launch); });
}
