/*
 * Settles the private marks that the HTML conversion leaves in its text into Markdown that
 * renders. `settle_emphasis` moves markers against the words they enclose, `settle_lines` then
 * joins list markers to their text and sets code placeholders apart, and `insert_code_blocks`
 * finally swaps each placeholder for a fenced block. The functions keep no state; a block is tied
 * to its placeholder by nothing but its index in the list.
 */
#include "html_markdown_marks.hpp"

#include <algorithm>
#include <optional>

#include "tessarine/import/text_util.hpp"

namespace tessarine::import::html_marks {

namespace {

enum class Emphasis { BoldOpen, BoldClose, ItalicOpen, ItalicClose };

// The emphasis mark at `pos`, if any. Every mark is three bytes long.
std::optional<Emphasis> emphasis_at(std::string_view text, size_t pos) {
  const std::string_view here = text.substr(pos, 3);
  if (here == kBoldOpen) return Emphasis::BoldOpen;
  if (here == kBoldClose) return Emphasis::BoldClose;
  if (here == kItalicOpen) return Emphasis::ItalicOpen;
  if (here == kItalicClose) return Emphasis::ItalicClose;
  return std::nullopt;
}

bool is_bold(Emphasis e) { return e == Emphasis::BoldOpen || e == Emphasis::BoldClose; }
// Opening and closing share one marker, so the direction is lost once a mark is written; runs must
// be settled before that.
std::string_view marker(Emphasis e) { return is_bold(e) ? "**" : "_"; }

// The length of the white-space character at `pos`, or 0.
size_t space_at(std::string_view text, size_t pos) {
  size_t next = pos;
  const char32_t c = next_code_point(text, next);
  return is_unicode_space(c) ? next - pos : 0;
}

bool is_code_placeholder(std::string_view line) { return line.substr(0, kCode.size()) == kCode; }
bool is_item(std::string_view line) { return line.substr(0, kItem.size()) == kItem; }

// A run of emphasis marks and white space between two other characters: the closing marks
// first (they end the text before the run), then the white space, then the opening marks; an
// opening mark closed within the run encloses no text and goes with its closing mark.
void settle_run(std::string_view run, std::string& out) {
  std::vector<Emphasis> closing;
  std::vector<Emphasis> opening;
  std::string space;
  size_t pos = 0;
  while (pos < run.size()) {
    if (auto e = emphasis_at(run, pos)) {
      pos += 3;
      if (*e == Emphasis::BoldOpen || *e == Emphasis::ItalicOpen) {
        opening.push_back(*e);
      } else if (!opening.empty() && is_bold(opening.back()) == is_bold(*e)) {
        opening.pop_back();
      } else {
        closing.push_back(*e);
      }
      continue;
    }
    const size_t len = space_at(run, pos);
    space.append(run.substr(pos, len));
    pos += len;
  }
  for (Emphasis e : closing) out += marker(e);
  out += space;
  for (Emphasis e : opening) out += marker(e);
}

}  // namespace

bool holds_marks(std::string_view text) {
  for (std::string_view mark : {kItem, kBoldOpen, kBoldClose, kItalicOpen, kItalicClose, kCode})
    if (text.find(mark) != std::string_view::npos) return true;
  return false;
}

std::string code_placeholder(size_t index) {
  return std::string(kCode) + std::to_string(index) + std::string(kCode);
}

std::string_view code_lines(std::string_view code) {
  // Drops a single newline after the opening tag, as HTML does; further ones belong to the code.
  if (!code.empty() && code.front() == '\n') code.remove_prefix(1);
  const size_t last_line = code.find_last_not_of(" \t\n");
  if (last_line == std::string_view::npos) return {};
  // Cuts at the end of the last line that shows something, so trailing blank lines go but that
  // line's own blanks stay: `"\n  a \n\n"` gives `"  a "`.
  const size_t end = code.find('\n', last_line);
  return code.substr(0, end == std::string_view::npos ? code.size() : end);
}

std::string insert_code_blocks(std::string_view text, const std::vector<std::string>& blocks) {
  std::string out;
  size_t pos = 0;
  while (true) {
    const size_t start = text.find(kCode, pos);
    const size_t digits = start == std::string_view::npos ? start : start + kCode.size();
    const size_t end = digits == std::string_view::npos ? digits : text.find(kCode, digits);
    // A mark without a partner ends the search, and the rest is copied as it stands.
    if (end == std::string_view::npos) break;
    const std::string_view number = text.substr(digits, end - digits);
    // Starts out of range, so a placeholder without a usable number is removed and nothing takes
    // its place.
    size_t index = blocks.size();
    // At most nine digits, so `stoul` cannot overflow.
    if (!number.empty() && number.size() < 10 &&
        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
      index = std::stoul(std::string(number));
    out.append(text.substr(pos, start - pos));
    if (index < blocks.size()) {
      const std::string& code = blocks[index];
      size_t longest = 0;
      for (size_t run = 0, i = 0; i < code.size(); ++i) {
        run = code[i] == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
      }
      // The fence must be longer than any backtick run in the code, or that run could close it
      // early: code containing three in a row gets four.
      const std::string fence(std::max<size_t>(3, longest + 1), '`');
      out += fence + "\n" + code + "\n" + fence;
    }
    // The search goes on in `text`, not in `out`, so inserted code is not scanned for
    // placeholders.
    pos = end + kCode.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::string settle_emphasis(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = pos;
    // Takes the longest stretch of marks and white space, so `settle_run` sees all marks that meet
    // at one place. White space alone comes back unchanged.
    while (end < text.size()) {
      if (emphasis_at(text, end)) {
        end += 3;
      } else if (const size_t len = space_at(text, end)) {
        end += len;
      } else {
        break;
      }
    }
    if (end > pos) {
      settle_run(text.substr(pos, end - pos), out);
      pos = end;
      continue;
    }
    size_t next = pos;
    next_code_point(text, next);
    // Copies a whole code point, so `pos` does not land inside a multi-byte character.
    out.append(text.substr(pos, next - pos));
    pos = next;
  }
  return out;
}

std::string settle_lines(std::string_view text) {
  // The lines are views into `text`, not copies.
  std::vector<std::string_view> lines;
  for (size_t pos = 0;;) {
    const size_t nl = text.find('\n', pos);
    lines.push_back(trim_unicode(text.substr(pos, nl == std::string_view::npos ? nl : nl - pos)));
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    std::string_view line = lines[i];
    if (is_code_placeholder(line)) {
      // Leaves an empty line on each side of the block; surplus ones are folded by the caller
      // afterwards.
      out += '\n';
      out += line;
      out += '\n';
      continue;
    }
    if (!is_item(line)) {
      out += line;
      continue;
    }
    // The blanks after a list marker are not the item's text (five of them would make it code).
    std::string_view item = trim_unicode(line.substr(kItem.size()));
    // `<li><p>text</p></li>` puts the item mark and its text on separate lines. The next non-empty
    // line is pulled up to give `- text`, unless it is another item or a code block.
    if (item.empty()) {
      size_t next = i + 1;
      while (next < lines.size() && lines[next].empty()) ++next;
      if (next < lines.size() && !is_item(lines[next]) && !is_code_placeholder(lines[next])) {
        item = lines[next];
        // Skips the line just used and the empty ones before it.
        i = next;
      }
    }
    // An item that stays empty gets a bare dash without a trailing blank.
    out += item.empty() ? "-" : "- ";
    out += item;
  }
  return out;
}

}  // namespace tessarine::import::html_marks
