#include <filesystem>
#include <fstream>

#include "fuzz_targets.hpp"
#include "tessarine/import/archive_import.hpp"

namespace tessarine::fuzz {

namespace {

void write(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// A board folder of an archive: the input up to the first NUL byte is its board.json, the
// rest one item file.
int archive(const uint8_t* data, size_t size) {
  const std::string_view text = as_text(data, size);
  const size_t cut = text.find('\0');
  const std::filesystem::path folder = scratch_folder() / "archive";
  const std::filesystem::path board = folder / "boards" / "0f8fad5b-d9cb-469f-a165-70867728950e";
  std::error_code ec;
  std::filesystem::create_directories(board / "items", ec);
  write(board / "board.json", text.substr(0, cut));
  if (cut != std::string_view::npos)
    write(board / "items" / "7c9e6679-7425-40de-944b-e07fc1f90ae7.json", text.substr(cut + 1));
  Library library;
  library.root = scratch_folder() / "archive-library";
  std::filesystem::create_directories(library.root, ec);
  (void)import::import_boards_folder(library, folder);
  std::filesystem::remove_all(library.root, ec);
  std::filesystem::remove_all(folder, ec);
  return 0;
}

}  // namespace tessarine::fuzz
