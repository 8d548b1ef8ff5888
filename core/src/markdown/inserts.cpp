/*
 * Builds the edits that insert a link, a fenced code block or a divider. Each edit gives a byte
 * range in the old text, its replacement, and a selection counted in the text as it will be after
 * the edit.
 */
#include "tessarine/markdown/inserts.hpp"

#include <algorithm>
#include <string>

#include "tessarine/text/unicode.hpp"

namespace tessarine::markdown {

namespace {

constexpr std::string_view kFence = "```";
constexpr std::string_view kLinkTarget = "https://";

bool is_web_address(std::string_view s) {
  return (s.starts_with("http://") || s.starts_with("https://")) && !text::contains_white_space(s);
}

}  // namespace

FormatEdit insert_link(std::string_view text, size_t start, size_t end) {
  end = std::min(end, text.size());
  start = std::min(start, end);
  const std::string_view s = text.substr(start, end - start);
  // A selected address becomes the target, and the caret goes between the empty brackets for the
  // label.
  if (is_web_address(s)) {
    std::string replacement = "[](";
    replacement.append(s);
    replacement.push_back(')');
    return {std::move(replacement), {start, end}, {start + 1, start + 1}};
  }
  std::string replacement = "[";
  replacement.append(s);
  replacement.append("](");
  replacement.append(kLinkTarget);
  replacement.push_back(')');
  return {std::move(replacement), {start, end}, {end + 3, end + 3 + kLinkTarget.size()}};
}

FormatEdit insert_code_block(std::string_view text, size_t start, size_t end) {
  end = std::min(end, text.size());
  start = std::min(start, end);
  const std::string_view s = text.substr(start, end - start);
  // A fence needs a line of its own, so a line break is added only on a side where the selection
  // touches other text.
  const bool line_before = start == 0 || text[start - 1] == '\n';
  const bool line_after = end == text.size() || text[end] == '\n';
  std::string replacement;
  if (!line_before) replacement.push_back('\n');
  replacement.append(kFence);
  replacement.push_back('\n');
  // This must be measured before the selected text is appended, so that the same text stays
  // selected inside the block.
  const size_t inner = start + replacement.size();
  replacement.append(s);
  replacement.push_back('\n');
  replacement.append(kFence);
  if (!line_after) replacement.push_back('\n');
  return {std::move(replacement), {start, end}, {inner, inner + s.size()}};
}

FormatEdit insert_divider(std::string_view text, size_t end) {
  end = std::min(end, text.size());
  const std::string_view before = text.substr(0, end);
  std::string replacement;
  // Without a blank line above it, Markdown would read "---" as underlining a heading. "abc" gets
  // two line breaks, "abc\n" gets one, and the start of the text none.
  if (end > 0 && !before.ends_with("\n\n")) replacement = before.ends_with('\n') ? "\n" : "\n\n";
  replacement.append("---\n\n");
  const size_t caret = end + replacement.size();
  return {std::move(replacement), {end, end}, {caret, caret}};
}

}  // namespace tessarine::markdown
