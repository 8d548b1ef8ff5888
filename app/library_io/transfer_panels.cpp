/*
 * Wraps the platform's panels and file manager call as replaceable functions, and picks the folder
 * that save panels start in.
 */
#include "library_io/transfer_panels.hpp"

#include <cstdlib>
#include <system_error>

namespace tessarine::app {

TransferPanels platform_panels(platform::Platform& platform) {
  TransferPanels panels;
  // The platform is captured by reference, so it must outlive every copy of the returned panels.
  panels.open_paths = [&platform](QWidget* parent, const platform::PathPromptOptions& options,
                                  std::function<void(platform::PathsAnswer)> answer) {
    platform.prompt_for_paths(parent, options, std::move(answer));
  };
  panels.save_path = [&platform](QWidget* parent, const std::filesystem::path& folder,
                                 const QString& name,
                                 std::function<void(platform::PathAnswer)> answer) {
    platform.prompt_for_new_path(parent, folder, name, std::move(answer));
  };
  panels.reveal = [&platform](const std::filesystem::path& path) { platform.reveal_path(path); };
  return panels;
}

std::filesystem::path downloads_folder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  std::filesystem::path downloads = std::filesystem::path(home) / "Downloads";
  std::error_code ec;
  // With the error code this test does not throw: a missing or unreadable folder counts as no
  // folder, and HOME itself is returned.
  if (std::filesystem::is_directory(downloads, ec)) return downloads;
  return home;
}

}  // namespace tessarine::app
