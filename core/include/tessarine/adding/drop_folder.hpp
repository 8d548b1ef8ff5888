#pragma once
// The drop folder: dragged pictures, links and text that are not files become files here
// first, so that everything downstream only ever adds files. The folder is private to the user
// and only the files this process wrote into it are ever removed again.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "tessarine/base/error.hpp"

namespace tessarine::adding {

inline constexpr std::string_view kDropFolderName = "tessarine-drop";

// The process's temporary folder: TMPDIR, else the user's runtime folder (XDG_RUNTIME_DIR),
// else "/tmp".
std::filesystem::path temp_folder();
// temp_folder()/"tessarine-drop".
std::filesystem::path drop_folder_path();

// Writes `content` into a new file "{pid}-{n}.{extension}" of the drop folder, creating the
// folder (mode 0700) when missing, and gives the file's path. A folder that is a symbolic link,
// not a folder, owned by someone else or open to others is refused; a name that is taken is
// never followed or replaced, the next number is used instead.
Result<std::filesystem::path> write_drop_file(std::string_view extension, std::string_view content);

// True when `path` is a file that this process wrote with write_drop_file and that is still
// there as a plain file.
bool is_own_drop_file(const std::filesystem::path& path);

// Removes the file when is_own_drop_file holds for it; anything else is left alone. Gives
// whether a file was removed.
bool remove_own_drop_file(const std::filesystem::path& path);

// The drop counter: how many drop file names this process has used.
uint64_t drop_files_numbered();

}  // namespace tessarine::adding
