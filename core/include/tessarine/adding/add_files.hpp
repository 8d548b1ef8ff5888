#pragma once
// Adding files and folders to a board: each path becomes a note, a bookmark, a picture or a
// document by its extension and its first bytes, is queued as an archive to import, or is
// skipped with one message. Only the drop folder's own files are removed once read.

#include <filesystem>
#include <string_view>
#include <vector>

#include "tessarine/library/edits/add_text.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::adding {

// How much of a file decides whether it is a picture or a PDF.
inline constexpr size_t kSniffHeadBytes = 512;

// Appends each list of `more` to the matching list of `into`, keeping their order.
void append_result(edits::AddResult& into, edits::AddResult more);

// Adds one path to the board (which must exist). Never fails: what goes wrong is a message
// naming the file.
edits::AddResult add_path_to_board(Library& library, const Id& board,
                                   const std::filesystem::path& path);

// Adds the paths in order; the lists of the result keep that order.
edits::AddResult add_paths_to_board(Library& library, const Id& board,
                                    const std::vector<std::filesystem::path>& paths);

// The address of a ".url" file: the rest of its first line that begins with "URL=".
std::string url_file_address(std::string_view text);
// The address of a ".webloc" file: the text after its first "<string>", up to the next
// "</string>" or "<string>", with character references decoded.
std::string webloc_address(std::string_view text);

}  // namespace tessarine::adding
