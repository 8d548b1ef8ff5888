#include <filesystem>
#include <fstream>

#include "fuzz_targets.hpp"
#include "tessarine/import/legacy_data_folder.hpp"

namespace tessarine::fuzz {

// An earlier version's data folder whose data.sqlite holds the input, imported into an empty
// library that is removed after.
int legacy_database(const uint8_t* data, size_t size) {
  const std::filesystem::path folder = scratch_folder() / "data-folder";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  {
    std::ofstream out(folder / "data.sqlite", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Library library;
  library.root = scratch_folder() / "database-library";
  std::filesystem::create_directories(library.root, ec);
  (void)import::import_legacy_data_folder(library, folder);
  std::filesystem::remove_all(library.root, ec);
  std::filesystem::remove_all(folder, ec);
  return 0;
}

}  // namespace tessarine::fuzz
