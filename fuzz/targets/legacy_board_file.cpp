#include "tessarine/import/legacy_board_file.hpp"

#include <filesystem>

#include "fuzz_targets.hpp"

namespace tessarine::fuzz {

// An earlier version's board file, imported into an empty library that is removed after.
int legacy_board_file(const uint8_t* data, size_t size) {
  Library library;
  library.root = scratch_folder() / "board-file-library";
  std::error_code ec;
  std::filesystem::create_directories(library.root, ec);
  (void)import::import_legacy_board_file(library, "Fuzz.moodboard",
                                         std::string(as_text(data, size)));
  std::filesystem::remove_all(library.root, ec);
  return 0;
}

}  // namespace tessarine::fuzz
