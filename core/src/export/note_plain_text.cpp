/*
 * Turns markdown into plain text line by line: each line is trimmed, loses its leading block mark
 * and is joined to the others with a newline. Inline marks are erased from the joined text
 * afterwards.
 */
#include "tessarine/export/note_plain_text.hpp"

#include "tessarine/text/unicode.hpp"

namespace tessarine::exporting {

namespace {

using text::trim_start;

std::string_view strip_marks(std::string_view line) {
  if (line.starts_with('#')) {
    size_t n = line.find_first_not_of('#');
    return trim_start(n == std::string_view::npos ? std::string_view{} : line.substr(n));
  }
  if (line.starts_with('>')) return trim_start(line.substr(1));
  // The caller has trimmed the line, so an empty list entry "- " arrives here as a bare "-".
  if (line == "*" || line == "-") return {};
  if (line.starts_with("- ") || line.starts_with("* ")) return trim_start(line.substr(2));
  return line;
}

}  // namespace

std::string note_plain_text(std::string_view markdown) {
  std::string_view body = text::trim(markdown);
  std::string out;
  out.reserve(body.size());
  size_t at = 0;
  bool first = true;
  while (at <= body.size()) {
    size_t end = body.find('\n', at);
    if (end == std::string_view::npos) end = body.size();
    std::string_view line = body.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!first) out += '\n';
    first = false;
    out += strip_marks(text::trim(line));
    // On the last line end equals body.size(), so this step moves past it and ends the loop.
    at = end + 1;
  }
  // One pass per mark, in this order: "_**_" loses its stars first, then the underscores.
  text::erase_all(out, "**");
  text::erase_all(out, "__");
  text::erase_all(out, "`");
  return out;
}

}  // namespace tessarine::exporting
