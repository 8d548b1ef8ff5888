/*
 * Turns file paths into board items, import requests or skip messages. Each path is sorted by its
 * lower-cased extension, and by its leading bytes when no known extension matches; a helper then
 * reads the file and passes the content to the `edits` functions. Failures come back as messages
 * inside an `AddResult` instead of as errors, so a file that cannot be added does not stop the
 * rest of a batch. Results are merged in the order of the input paths. A drop file of this process
 * is removed only after it has been read and added.
 */
#include "tessarine/adding/add_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tessarine/adding/drop_folder.hpp"
#include "tessarine/base/format.hpp"
#include "tessarine/base/unique_fd.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/file_names.hpp"
#include "tessarine/library/store/sniff.hpp"
#include "tessarine/metadata/html_text.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine::adding {

namespace fs = std::filesystem;

namespace {

std::string ascii_lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Opens a regular file for reading. O_NONBLOCK keeps a FIFO that happens to carry a dropped
// name from stalling the add for good; anything but a regular file is refused after the open.
Result<int> open_regular(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Error::from_errno(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // `close` may overwrite errno, so the cause is kept before it.
    int err = errno;
    ::close(fd);
    return Error::from_errno(err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Error("not a regular file");
  }
  return fd;
}

// Up to `limit` bytes (all of them when `limit` is none).
Result<std::string> read_bytes(const fs::path& path, std::optional<size_t> limit) {
  auto opened = open_regular(path);
  if (!opened) return std::move(opened).error();
  UniqueFd fd(*opened);
  std::string out;
  char buffer[64 * 1024];
  // Without a limit this reads until end of file. With one, the first successful read ends it, so
  // the result may be shorter than `limit` and holds at most the 65536 bytes of `buffer`.
  while (!limit || out.size() < *limit) {
    size_t want = sizeof buffer;
    if (limit) want = std::min(want, *limit - out.size());
    ssize_t got = ::read(fd.get(), buffer, want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Error::from_errno(errno);
    if (got == 0) break;
    out.append(buffer, static_cast<size_t>(got));
    // One read decides the head, as the classification by the first bytes expects.
    if (limit) break;
  }
  return out;
}

// The whole file is loaded and then checked; a single ill-formed sequence refuses all of it, and
// no byte is replaced.
Result<std::string> read_utf8_text(const fs::path& path) {
  auto bytes = read_bytes(path, std::nullopt);
  if (!bytes) return std::move(bytes).error();
  if (!text::is_valid_utf8(*bytes)) return Error("stream did not contain valid UTF-8");
  return std::move(*bytes);
}

edits::AddResult skipped(const fs::path& path, std::string_view why) {
  edits::AddResult result;
  result.messages.push_back(strfmt("{}: {}", store::file_name_text(path), why));
  return result;
}

edits::AddResult skipped(const fs::path& path, const Error& error) {
  return skipped(path, std::string_view(error.message()));
}

// Folds the outcome of an add into an `AddResult`: one id on success, or one message and no id on
// failure.
edits::AddResult added(Result<Id> id, const fs::path& path) {
  if (!id) return skipped(path, id.error());
  edits::AddResult result;
  result.added.push_back(*id);
  return result;
}

edits::AddResult add_note_file(Library& library, const Id& board, const fs::path& path) {
  auto text = read_utf8_text(path);
  if (!text) return skipped(path, text.error());
  Item note = Item::create(board, ItemKind::Note);
  note.title = store::file_stem_text(path);
  note.text = std::move(*text);
  return added(edits::add_item(library, std::move(note), std::nullopt), path);
}

// `address_of` is the parser for the file format. It returns an empty string when it finds no
// address, and that is passed on to `add_bookmark` like any other result.
edits::AddResult add_link_file(Library& library, const Id& board, const fs::path& path,
                               std::string (*address_of)(std::string_view)) {
  auto text = read_utf8_text(path);
  if (!text) return skipped(path, text.error());
  return edits::add_bookmark(library, board, address_of(*text), store::file_stem_text(path));
}

// The first line is the address and the second the title; later lines are ignored. For example
// "a\n b \nc" gives the address "a" and the title "b", and a text without a line break gives an
// empty title.
edits::AddResult add_dropped_link(Library& library, const Id& board, const fs::path& path) {
  auto text = read_utf8_text(path);
  if (!text) return skipped(path, text.error());
  std::string_view rest = *text;
  const size_t end = rest.find('\n');
  // Without a line break `end` is npos, and `substr` then takes the whole text.
  std::string_view address = rest.substr(0, end);
  std::string_view title;
  if (end != std::string_view::npos) {
    title = rest.substr(end + 1);
    title = title.substr(0, title.find('\n'));
  }
  return edits::add_bookmark(library, board, text::trim(address), std::string(text::trim(title)));
}

edits::AddResult add_dropped_text(Library& library, const Id& board, const fs::path& path) {
  auto text = read_utf8_text(path);
  if (!text) return skipped(path, text.error());
  auto result = edits::add_text(library, board, *text);
  if (!result) return skipped(path, result.error());
  return std::move(*result);
}

edits::AddResult add_asset_item(Library& library, const Id& board, const fs::path& path,
                                std::string_view extension, bool own_drop_file) {
  auto head = read_bytes(path, kSniffHeadBytes);
  if (!head) return skipped(path, head.error());
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(head->data()), head->size());
  ItemKind kind;
  // The image test runs first, so a head that both tests accept becomes an Image.
  if (store::sniff_image_type(bytes, extension)) {
    kind = ItemKind::Image;
  } else if (store::sniff_pdf(bytes, extension)) {
    kind = ItemKind::Document;
  } else {
    return skipped(path, "not an image, PDF, note or link");
  }
  Item item = Item::create(board, kind);
  // A drop file's name is a number of ours, no title the user gave.
  if (!(kind == ItemKind::Image && own_drop_file)) item.title = store::file_stem_text(path);
  // Only the path is handed over here, not the bytes. A drop file is removed soon after this
  // returns, so its content must have been taken in by then.
  return added(edits::add_item(library, std::move(item), store::AssetSource(path)), path);
}

edits::AddResult classify_and_add(Library& library, const Id& board, const fs::path& path,
                                  bool own_drop_file) {
  const std::string ext = ascii_lower(store::path_extension_text(path));
  // Tested before the folder check, so a folder with one of these extensions is recorded as an
  // import and not refused. Nothing is opened here; the caller gets the path in `imports`.
  if (ext == "tessarinelib" || ext == "moodboard") {
    edits::AddResult result;
    result.imports.push_back(path);
    return result;
  }
  std::error_code ec;
  // With `ec` this does not throw. A missing path counts as no folder and falls through to a
  // reader, whose failed open supplies the message.
  if (fs::is_directory(path, ec)) return skipped(path, "folders are not supported");
  if (ext == "md" || ext == "markdown" || ext == "txt") return add_note_file(library, board, path);
  if (ext == "url") return add_link_file(library, board, path, url_file_address);
  if (ext == "webloc") return add_link_file(library, board, path, webloc_address);
  if (ext == "tessarine-url") return add_dropped_link(library, board, path);
  if (ext == "tessarine-text") return add_dropped_text(library, board, path);
  return add_asset_item(library, board, path, ext, own_drop_file);
}

}  // namespace

// Moves the entries out of `more` and puts them behind those already in `into`, so each list keeps
// its order.
void append_result(edits::AddResult& into, edits::AddResult more) {
  auto append = [](auto& to, auto& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
  };
  append(into.added, more.added);
  append(into.bookmarks, more.bookmarks);
  append(into.imports, more.imports);
  append(into.messages, more.messages);
}

edits::AddResult add_path_to_board(Library& library, const Id& board, const fs::path& path) {
  // Only a file this process wrote into its own drop folder is ever removed: a user's file in
  // some other folder that happens to carry the same name stays where it is.
  const bool own_drop_file = is_own_drop_file(path);
  edits::AddResult result = classify_and_add(library, board, path, own_drop_file);
  // Runs after a failed add too, and checks name and folder again before unlinking. Paths in
  // `imports` are not affected, as the library extensions are not among the drop extensions.
  if (own_drop_file) remove_own_drop_file(path);
  return result;
}

edits::AddResult add_paths_to_board(Library& library, const Id& board,
                                    const std::vector<fs::path>& paths) {
  edits::AddResult result;
  for (const fs::path& path : paths) append_result(result, add_path_to_board(library, board, path));
  return result;
}

// Returns the rest of the first line that starts with exactly "URL=", in whatever section it
// stands; "BASEURL=x" does not match. "URL=x\r\n" gives "x", since one trailing carriage return is
// cut.
std::string url_file_address(std::string_view text) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with("URL=")) return std::string(line.substr(4));
    // The last line has no line break. Without this exit npos + 1 would wrap to 0, nothing would
    // be removed and the loop would not end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return {};
}

// A plain text search, not an XML parse: only the first string element counts.
std::string webloc_address(std::string_view text) {
  constexpr std::string_view open = "<string>";
  const size_t start = text.find(open);
  if (start == std::string_view::npos) return {};
  std::string_view rest = text.substr(start + open.size());
  // Cuts at the next closing or opening tag, whichever comes first. If neither follows, both
  // searches give npos and the rest of the text is kept.
  rest = rest.substr(0, std::min(rest.find("</string>"), rest.find(open)));
  return metadata::decode_html_entities(rest);
}

}  // namespace tessarine::adding
