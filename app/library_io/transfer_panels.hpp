#pragma once
// The desktop services the imports and exports use: the open and save panels and showing a
// written file in the file manager. Held as functions so that the window gets the platform's
// and tests answer the panels themselves.

#include <QString>
#include <filesystem>
#include <functional>

#include "platform/platform.hpp"

class QWidget;

namespace tessarine::app {

struct TransferPanels {
  std::function<void(QWidget* parent, const platform::PathPromptOptions& options,
                     std::function<void(platform::PathsAnswer)> answer)>
      open_paths;
  std::function<void(QWidget* parent, const std::filesystem::path& folder, const QString& name,
                     std::function<void(platform::PathAnswer)> answer)>
      save_path;
  std::function<void(const std::filesystem::path& path)> reveal;
};

TransferPanels platform_panels(platform::Platform& platform);

// Where save panels open: "Downloads" in the home folder, the home folder itself when it has
// none, nothing when no home folder is known.
std::filesystem::path downloads_folder();

}  // namespace tessarine::app
