#pragma once
// Names and texts of paths: the plain-name check that keeps names read from files inside their
// folder, the file-name texts shown for dropped and opened files, and safe names for exports.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessarine::store {

// The last component of a path when it is an ordinary name (not "..", not the root), with
// trailing "/" and "." components ignored: "a/b/" and "a/b/." both give "b".
std::optional<std::string> path_file_name(const std::filesystem::path& path);
// The path without its last component; none for the root and for an empty path.
// "file" gives the empty path (the current folder).
std::optional<std::filesystem::path> path_parent(const std::filesystem::path& path);
// The extension of the last component as text: empty when there is none or when it is not
// valid UTF-8. A leading dot does not start an extension (".hidden" has none).
std::string path_extension_text(const std::filesystem::path& path);

// The last component as text (invalid UTF-8 replaced); the whole path as text when there is
// no last component ("/", "a/..").
std::string file_name_text(const std::filesystem::path& path);
// The last component without its extension as text; empty when there is no last component.
std::string file_stem_text(const std::filesystem::path& path);
// True when the path's parent folder is named "tessarine-drop".
bool in_drop_folder(const std::filesystem::path& path);

// A file name made from a title: characters that file systems or shells refuse become "-",
// control characters become spaces, outer white space and dots go, at most 120 characters;
// "Untitled" when nothing is left.
std::string safe_file_name(std::string_view title);

}  // namespace tessarine::store
