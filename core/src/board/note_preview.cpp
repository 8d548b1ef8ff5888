/*
 * Makes the title and the plain body text shown on a note's card, and works out how many body
 * lines fit. The text is cut into trimmed lines without the blank ones. The note's own title wins
 * over a heading in the first line, and that heading is left out of the body only when it is the
 * title shown.
 */
#include "tessarine/board/note_preview.hpp"

#include <cmath>
#include <string_view>
#include <vector>

#include "tessarine/text/unicode.hpp"

namespace tessarine::board {

namespace {

constexpr size_t kPreviewBytes = 601;
constexpr size_t kPreviewChars = 600;

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string plain_line(std::string_view line) {
  // Drops list, quote and heading marks at the start: "- **Buy** milk" becomes "Buy milk". A line
  // of marks alone, such as "---", comes out empty and the caller skips it.
  size_t lead = line.find_first_not_of("#>-*+");
  line = lead == std::string_view::npos ? std::string_view{} : line.substr(lead);
  std::string out(text::trim(line));
  text::erase_all(out, "**");
  text::erase_all(out, "__");
  text::erase_all(out, "`");
  return out;
}

}  // namespace

NotePreview note_preview(const Item& note) {
  std::vector<std::string_view> lines;
  for (std::string_view line : split_lines(note.text)) {
    line = text::trim(line);
    if (!line.empty()) lines.push_back(line);
  }
  std::optional<std::string> heading;
  if (!lines.empty() && lines.front().starts_with('#')) {
    std::string_view h = lines.front();
    // For a line of nothing but # the search gives npos, and the minimum turns that into the whole
    // length.
    h.remove_prefix(std::min(h.find_first_not_of('#'), h.size()));
    heading = std::string(text::trim(h));
  }
  NotePreview preview;
  std::string_view own_title = text::trim(note.title);
  if (!own_title.empty()) {
    preview.title = std::string(own_title);
  } else {
    preview.title = heading;
  }
  size_t first = 0;
  if (heading && heading == preview.title) first = 1;

  // Lines were trimmed and are free of breaks, so joining and splitting again gives them back.
  std::string collected;
  for (size_t i = first; i < lines.size() && collected.size() < kPreviewBytes; ++i) {
    std::string piece = plain_line(lines[i]);
    if (piece.empty()) continue;
    if (!collected.empty()) collected += ' ';
    collected += piece;
  }
  preview.body = text::truncate_chars(collected, kPreviewChars);
  // Looks at the raw text too, so a note holding only "---" has no body but does not count as
  // empty.
  preview.empty_note = preview.body.empty() && note.title.empty() && note.text.empty();
  return preview;
}

int note_body_lines(float card_height) {
  // A height of 150 gives 90 / 18 = 5 lines; fmax also turns a NaN into 1.
  float lines = std::fmax((card_height - 60) / 18, 1.0f);
  // Keeps the conversion to int within range.
  if (lines > 1000000) return 1000000;
  return int(lines);
}

}  // namespace tessarine::board
