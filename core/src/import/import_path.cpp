/*
 * Works out what kind of source a path is and hands it to the importer for that kind. A folder is
 * told by the marker file inside it, a file by its first 16 bytes. A library folder in the older
 * layout is walked here, one board folder at a time, and the single reports are merged into one.
 * Failures travel back as Result errors, and running out of memory is turned into one at the
 * outermost function.
 */
#include "tessarine/import/import_path.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <new>

#include "tessarine/base/format.hpp"
#include "tessarine/import/archive_import.hpp"
#include "tessarine/import/doc_folder.hpp"
#include "tessarine/import/json_read.hpp"
#include "tessarine/import/legacy_board_file.hpp"
#include "tessarine/import/legacy_data_folder.hpp"
#include "tessarine/import/source_files.hpp"

namespace tessarine::import {

namespace fs = std::filesystem;

namespace {

// The closing NUL belongs to the signature, so sizeof gives exactly the 16 bytes to read and
// compare.
constexpr char kSqliteMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                   'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

// schemaVersion counts only as a JSON integer within the signed 64-bit range.
std::optional<int64_t> schema_version(const nlohmann::json& doc) {
  if (!doc.is_object()) return std::nullopt;
  auto it = doc.find("schemaVersion");
  if (it == doc.end()) return std::nullopt;
  if (it->is_number_integer() && !it->is_number_unsigned()) return it->get<int64_t>();
  // nlohmann stores a non-negative integer read from text as unsigned, so a plain 2 arrives here
  // and the branch above takes the negative ones. A number above INT64_MAX ends as nullopt instead
  // of wrapping to a negative version.
  if (it->is_number_unsigned() && it->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX)) {
    return static_cast<int64_t>(it->get<uint64_t>());
  }
  return std::nullopt;
}

// A board folder that fails turns into a message and the others still go in. The whole import
// fails only when no board came in and there is a message to show; an empty moodboards folder
// gives a successful report with zero boards.
Result<ImportReport> import_old_format_library(Library& library, const fs::path& path) {
  const fs::path moodboards = path / "moodboards";
  if (!directory_at(moodboards)) return Error(strfmt("{} has no moodboards folder", path));
  std::error_code ec;
  std::vector<fs::path> dirs = dirs_holding(moodboards, "moodboard.json", ec);
  if (ec) return Error::from_errno(ec.value()).context(strfmt("reading {}", moodboards));
  sort_paths(dirs);

  ImportReport combined;
  for (const fs::path& dir : dirs) {
    auto one = import_doc_folder(library, dir);
    if (!one) {
      combined.messages.push_back(strfmt("{}: {}", dir, one.error().message()));
      continue;
    }
    combined.boards += one->boards;
    combined.items += one->items;
    append_messages(combined.messages, std::move(one->messages));
  }
  if (combined.boards == 0 && !combined.messages.empty()) {
    std::string joined;
    for (size_t i = 0; i < combined.messages.size(); ++i) {
      if (i) joined += "; ";
      joined += combined.messages[i];
    }
    return Error(strfmt("no moodboards could be imported: {}", joined));
  }
  return combined;
}

// Version 2 or higher needs a boards folder beside the manifest; without one it is refused, as is
// 0 or lower. Version 1 and a manifest with no usable version go to the old format, so 2.0, a
// float to the parser, counts as no version at all.
Result<ImportReport> import_library_folder(Library& library, const fs::path& path) {
  const fs::path manifest = path / "library.json";
  auto text = read_source_file(manifest);
  if (!text) return std::move(text).error();
  auto doc = parse_json(*text);
  if (!doc) return std::move(doc).error().context(strfmt("{} is not valid JSON", manifest));
  auto version = schema_version(*doc);
  if (version && *version >= 2 && directory_at(path / "boards"))
    return import_boards_folder(library, path);
  if (version && (*version <= 0 || *version >= 2)) {
    return Error(strfmt("unsupported library schemaVersion {}", *version));
  }
  return import_old_format_library(library, path);
}

// The order of the tests decides for a folder that holds several markers: board.json wins over
// library.json, then moodboard.json, then data.sqlite.
Result<ImportReport> import_folder(Library& library, const fs::path& path) {
  if (regular_file_at(path / "board.json")) return import_boards_folder(library, path);
  if (regular_file_at(path / "library.json")) return import_library_folder(library, path);
  if (regular_file_at(path / "moodboard.json")) return import_doc_folder(library, path);
  if (regular_file_at(path / "data.sqlite")) return import_legacy_data_folder(library, path);
  return Error(strfmt("{} is not a Tessarine archive", path));
}

Result<ImportReport> import_file(Library& library, const fs::path& path) {
  // Only the head decides whether this is a database; a database is never read whole here.
  auto head = read_file_head(path, sizeof kSqliteMagic);
  if (!head) return std::move(head).error().context(strfmt("reading {}", path));
  // std::equal runs over the head's own length, so without the size test an empty head would
  // match.
  if (head->size() == sizeof kSqliteMagic && std::equal(head->begin(), head->end(), kSqliteMagic)) {
    if (!path.has_parent_path()) return Error("database has no parent folder");
    if (path.filename() == "data.sqlite")
      return import_legacy_data_folder(library, path.parent_path());
    return Error(strfmt(
        "{} is a database, not a moodboard; choose the Tessarine 1 data folder instead", path));
  }
  auto bytes = read_source_file(path);
  if (!bytes) return std::move(bytes).error().context(strfmt("reading {}", path));
  return import_legacy_board_file(library, path, std::move(bytes).value());
}

Result<ImportReport> import_any(Library& library, const fs::path& path) {
  // stat follows symbolic links, so a link to a folder is imported as that folder.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return Error::from_errno(errno).context(strfmt("reading {}", path));
  if (S_ISDIR(st.st_mode)) return import_folder(library, path);
  return import_file(library, path);
}

}  // namespace

Result<ImportReport> import_path(Library& library, const fs::path& path) {
  // The caps keep real imports far below the memory at hand; should one still run out, the
  // import fails alone instead of ending the program.
  try {
    return import_any(library, path);
  } catch (const std::bad_alloc&) {
    return Error(strfmt("reading {}: not enough memory", path));
  }
}

}  // namespace tessarine::import
