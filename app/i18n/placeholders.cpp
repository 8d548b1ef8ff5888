/*
 * Builds display strings by plain substring replacement. fill_placeholders wraps each name in
 * braces and runs replace_all over the whole text once per pair, carrying the result into the next
 * round.
 */
#include "i18n/placeholders.hpp"

namespace tessarine::app {

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  // An empty pattern is found at every position without moving pos forward, so the loop below
  // would never finish.
  if (from.empty()) return std::string(text);
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, pos)) {
    out.append(text, pos, at - pos);
    out.append(to);
    // The search resumes behind the match in the source text, so inserted text is not scanned
    // again: replacing "aa" by "a" in "aaaa" gives "aa".
    pos = at + from.size();
  }
  out.append(text, pos, std::string_view::npos);
  return out;
}

std::string fill_placeholders(std::string_view text, std::span<const Placeholder> pairs) {
  std::string out(text);
  std::string key;
  for (const auto& [name, value] : pairs) {
    // Char by char: assigning "{" here makes GCC 12 warn falsely of overlapping copies.
    key.clear();
    key += '{';
    key.append(name);
    key += '}';
    out = replace_all(out, key, value);
  }
  return out;
}

std::string fill_placeholders(std::string_view text, std::initializer_list<Placeholder> pairs) {
  return fill_placeholders(text, std::span<const Placeholder>(pairs.begin(), pairs.size()));
}

std::string with_shortcut(std::string_view label, std::string_view shortcut) {
  std::string out;
  // The 3 covers the space and the two parentheses.
  out.reserve(label.size() + shortcut.size() + 3);
  out.append(label).append(" (").append(shortcut).append(")");
  return out;
}

}  // namespace tessarine::app
