/*
 * Adds, swaps or removes the prefixes that make lines into headings, lists or quotes. format_lines
 * widens the selection to whole lines, works out the prefix each line should have, and removes
 * them if all are already there. Otherwise it replaces whatever prefix line_prefix_len recognises,
 * so prefixes do not pile up.
 */
#include "tessarine/markdown/line_prefixes.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "tessarine/text/unicode.hpp"

namespace tessarine::markdown {

namespace {

// The first match wins, so the checklist forms must stand before the plain "- " they begin with.
constexpr std::string_view kListPrefixes[] = {"- [ ] ", "- [x] ", "- [X] ", "- ", "* ", "+ ", "> "};
constexpr size_t kMaxHeadingLevel = 6;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

size_t indent_of(std::string_view line) {
  const size_t first = line.find_first_not_of(' ');
  return first == std::string_view::npos ? line.size() : first;
}

std::string prefix_for(FormatKind kind, uint8_t level, size_t number) {
  switch (kind) {
    case FormatKind::Heading: {
      // A level of 0 gives one "#", and anything above 6 gives six.
      const size_t hashes = std::clamp<size_t>(level, 1, kMaxHeadingLevel);
      return std::string(hashes, '#') + ' ';
    }
    case FormatKind::Numbers:
      return std::to_string(number) + ". ";
    case FormatKind::Checklist:
      return "- [ ] ";
    case FormatKind::Quote:
      return "> ";
    default:
      return "- ";
  }
}

std::vector<std::string_view> split_lines(std::string_view block) {
  std::vector<std::string_view> lines;
  size_t from = 0;
  for (;;) {
    const size_t lf = block.find('\n', from);
    if (lf == std::string_view::npos) break;
    lines.push_back(block.substr(from, lf - from));
    from = lf + 1;
  }
  // The rest after the last line break is a line too, even when empty, so there is at least one
  // line.
  lines.push_back(block.substr(from));
  return lines;
}

// The line already begins with exactly this prefix after its indent: "- [ ] x" is not a bullet
// and "## x" is not a level-1 heading, since the recognised prefix is longer.
bool carries(std::string_view line, std::string_view prefix) {
  const size_t indent = indent_of(line);
  return line.substr(indent).starts_with(prefix) && line_prefix_len(line) == indent + prefix.size();
}

}  // namespace

size_t line_prefix_len(std::string_view line) {
  const size_t indent = indent_of(line);
  const std::string_view rest = line.substr(indent);
  for (std::string_view prefix : kListPrefixes)
    if (rest.starts_with(prefix)) return indent + prefix.size();
  const size_t hashes = std::min(rest.find_first_not_of('#'), rest.size());
  // The space is required, so "#tag" has no prefix, and neither has a run of seven "#".
  if (hashes >= 1 && hashes <= kMaxHeadingLevel && hashes < rest.size() && rest[hashes] == ' ')
    return indent + hashes + 1;
  size_t digits = 0;
  while (digits < rest.size() && is_digit(rest[digits])) ++digits;
  if (digits > 0 && rest.substr(digits).starts_with(". ")) return indent + digits + 2;
  // Without a prefix the indent is not counted either: "  x" keeps its spaces after a new prefix,
  // while "  - x" loses them along with the old one.
  return 0;
}

FormatEdit format_lines(std::string_view text, size_t start, size_t end, FormatKind kind,
                        uint8_t level) {
  end = std::min(end, text.size());
  start = std::min(start, end);
  const bool caret = start == end;

  // A selection that ends at the start of a line leaves that line out.
  size_t last = end;
  // A selection that is not a caret holds at least one byte, so last - 1 is in range.
  if (!caret && text[last - 1] == '\n') --last;
  // The search begins before start, so a line break at start itself counts as the end of this
  // line. A start of 0 is handled apart because start - 1 would wrap round.
  const size_t before = text.rfind('\n', start == 0 ? std::string_view::npos : start - 1);
  const size_t block_start = start == 0 || before == std::string_view::npos ? 0 : before + 1;
  const size_t block_end = std::min(text.find('\n', last), text.size());
  const std::vector<std::string_view> lines =
      split_lines(text.substr(block_start, block_end - block_start));

  // Blank lines between the lines of a block are kept as they are and not numbered.
  std::vector<std::string> prefixes(lines.size());
  std::vector<bool> counts(lines.size());
  size_t number = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    // A lone blank line does count, so that a list or heading can be begun on an empty line.
    counts[i] = lines.size() == 1 || !text::trim(lines[i]).empty();
    if (counts[i]) prefixes[i] = prefix_for(kind, level, ++number);
  }
  // Each line must carry its own number: "1. a", "3. b" is first renumbered to 1 and 2, and only a
  // second call removes the numbers.
  bool remove = true;
  for (size_t i = 0; i < lines.size() && remove; ++i)
    if (counts[i] && !carries(lines[i], prefixes[i])) remove = false;

  std::string replacement;
  replacement.reserve(block_end - block_start + lines.size() * 6);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) replacement.push_back('\n');
    if (!counts[i]) {
      replacement.append(lines[i]);
      continue;
    }
    if (!remove) replacement.append(prefixes[i]);
    replacement.append(lines[i].substr(line_prefix_len(lines[i])));
  }

  const ByteRange range{block_start, block_end};
  const size_t length = replacement.size();
  if (!caret) return {std::move(replacement), range, {block_start, block_start + length}};
  // The caret keeps its place in the line's text, moving with the prefix.
  const size_t column = start - block_start;
  const size_t old_prefix = line_prefix_len(lines.front());
  const size_t new_prefix = remove ? 0 : prefixes.front().size();
  // A caret inside the old prefix goes to the end of the new one. In "- abc" with the caret at
  // column 4, changing to numbers gives 3 + (4 - 2) = 5, still after the "b".
  const size_t caret_at =
      block_start + std::min(new_prefix + (column > old_prefix ? column - old_prefix : 0), length);
  return {std::move(replacement), range, {caret_at, caret_at}};
}

}  // namespace tessarine::markdown
