#include "tessarine/markdown/inline_marks.hpp"

#include <algorithm>
#include <string>

#include "tessarine/text/unicode.hpp"

namespace tessarine::markdown {

namespace {

bool has_at(std::string_view text, size_t at, std::string_view run) {
  return at <= text.size() && text.size() - at >= run.size() && text.substr(at, run.size()) == run;
}

// The run lies right before `start` and right after `end`.
bool around(std::string_view text, size_t start, size_t end, std::string_view run) {
  return start >= run.size() && has_at(text, start - run.size(), run) && has_at(text, end, run);
}

// Rule 1: the selection begins and ends with the mark. A one-byte mark does not unwrap a
// selection that is a doubled run ("**x**" under "*"), which is bold, not italic.
bool selection_is_wrapped(std::string_view s, std::string_view mark) {
  const size_t m = mark.size();
  if (s.size() < 2 * m || !s.starts_with(mark) || !s.ends_with(mark)) return false;
  if (m == 1 && s.size() > 2 && s[1] == mark[0] && s[s.size() - 2] == mark[0]) return false;
  return true;
}

// Rule 2: the marks lie around the selection. Single "*" marks inside "**" on both sides are
// the bold marks themselves unless a third "*" shows that italic is there too.
bool marks_around(std::string_view text, size_t start, size_t end, std::string_view mark) {
  if (!around(text, start, end, mark)) return false;
  if (mark == "*" && around(text, start, end, "**")) return around(text, start, end, "***");
  return true;
}

FormatEdit wrap(std::string_view s, size_t start, size_t end, std::string_view mark) {
  size_t lead = s.size() - text::trim_start(s).size();
  size_t trail = s.size() - text::trim_end(s).size();
  // All white space (or nothing): the marks go around all of it.
  if (lead + trail >= s.size()) lead = trail = 0;
  const size_t m = mark.size();
  std::string replacement;
  replacement.reserve(s.size() + 2 * m);
  replacement.append(s.substr(0, lead));
  replacement.append(mark);
  replacement.append(s.substr(lead, s.size() - lead - trail));
  replacement.append(mark);
  replacement.append(s.substr(s.size() - trail));
  return {std::move(replacement), {start, end}, {start + lead + m, start + m + s.size() - trail}};
}

}  // namespace

FormatEdit toggle_inline_mark(std::string_view text, size_t start, size_t end,
                              std::string_view mark) {
  end = std::min(end, text.size());
  start = std::min(start, end);
  const std::string_view s = text.substr(start, end - start);
  const size_t m = mark.size();
  if (m > 0 && selection_is_wrapped(s, mark)) {
    std::string inner(s.substr(m, s.size() - 2 * m));
    const size_t length = inner.size();
    return {std::move(inner), {start, end}, {start, start + length}};
  }
  if (m > 0 && marks_around(text, start, end, mark))
    return {std::string(s), {start - m, end + m}, {start - m, end - m}};
  return wrap(s, start, end, mark);
}

}  // namespace tessarine::markdown
