/*
 * Converts HTML notes to Markdown through a fixed series of pattern replacements over the whole
 * text, without building a tree. Each step relies on the ones before it: source newlines are
 * folded before tags produce new ones, structural tags are rewritten before the remaining tags are
 * dropped, and entities are decoded after that, so that escaped markup stays text. Code blocks are
 * swapped for numbered placeholders at the start and put back at the end, which shields them from
 * the steps between. List items and emphasis pass through as marks that `html_marks` settles once
 * the surrounding text is known.
 */
#include "tessarine/import/html_markdown.hpp"

#include <re2/re2.h>

#include <charconv>
#include <functional>
#include <optional>
#include <vector>

#include "html_markdown_marks.hpp"
#include "tessarine/import/text_util.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine::import {

namespace {

// The `\b` after a tag name keeps a short name from matching a longer one: `<b` does not match
// `<br>` or `<body>`.
struct Patterns {
  RE2 html_test{
      R"((?i)</?(p|br|div|span|b|i|u|s|strong|em|ul|ol|li|a|h[1-6]|blockquote|pre|code|font)\b[^>]*>)"};
  RE2 line_break{R"((?i)<br\s*/?>)"};
  RE2 close_block{R"((?i)</(p|div|h[1-6]|blockquote|pre|ul|ol)\s*>)"};
  RE2 open_block{R"((?i)<(p|div|ul|ol|blockquote|pre)\b[^>]*>)"};
  RE2 open_heading{R"((?i)<h([1-6])\b[^>]*>)"};
  RE2 list_item{R"((?i)<li\b[^>]*>)"};
  RE2 bold{R"((?i)</?(strong|b)\b[^>]*>)"};
  RE2 italic{R"((?i)</?(em|i)\b[^>]*>)"};
  // Group 1 is the address and group 2 the content. Content is matched lazily, so two links in one
  // line stay separate.
  RE2 link{R"((?is)<a\b[^>]*?href\s*=\s*["']([^"']*)["'][^>]*>(.*?)</a\s*>)"};
  RE2 any_tag{R"((?s)<[^>]*>)"};
  RE2 newline_run{R"(\n{3,})"};
  RE2 pre_block{R"((?is)<pre\b[^>]*>(.*?)</pre\s*>)"};
};

const Patterns& patterns() {
  // Compiled on first use and shared by all later calls.
  static const Patterns p;
  return p;
}

// Replaces every non-overlapping match, left to right, by what `make` builds from the match's
// groups. Each search starts where the previous match ended, so the whole pass is linear.
std::string replace_all(std::string_view text, const RE2& re,
                        const std::function<void(std::string&, const std::string_view*)>& make) {
  const int groups = re.NumberOfCapturingGroups();
  // Room for the whole match and three groups; a pattern with more groups needs larger arrays. The
  // link pattern has the most, with two.
  re2::StringPiece pieces[4];
  std::string_view m[4];
  std::string out;
  size_t pos = 0;
  bool any = false;
  while (pos <= text.size() &&
         re.Match(text, pos, text.size(), RE2::UNANCHORED, pieces, groups + 1)) {
    any = true;
    for (int g = 0; g <= groups; ++g) m[g] = std::string_view(pieces[g].data(), pieces[g].size());
    // The pieces point into `text`, so pointer subtraction gives the offset.
    size_t start = static_cast<size_t>(m[0].data() - text.data());
    out.append(text.substr(pos, start - pos));
    make(out, m);
    size_t end = start + m[0].size();
    if (m[0].empty()) {
      // An empty match cannot occur with these patterns, but never loop on one.
      if (end < text.size()) out += text[end];
      end += 1;
    }
    pos = end;
  }
  if (!any) return std::string(text);
  // `pos` can be one past the end after an empty match, where `substr` would throw.
  if (pos < text.size()) out.append(text.substr(pos));
  return out;
}

std::string replace_fixed(std::string_view text, const RE2& re, std::string_view by) {
  return replace_all(text, re, [by](std::string& out, const std::string_view*) { out += by; });
}

// Replaces a whole string, not just one character. `what` must not be empty, or the search would
// find it at the same place for ever.
std::string replace_char(std::string_view text, std::string_view what, std::string_view by) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (true) {
    size_t at = text.find(what, pos);
    if (at == std::string_view::npos) break;
    out.append(text.substr(pos, at - pos));
    out += by;
    pos = at + what.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::optional<char32_t> named_entity(std::string_view name) {
  static const std::pair<std::string_view, char32_t> table[] = {
      {"lt", U'<'},      {"gt", U'>'},    {"amp", U'&'},   {"quot", U'"'},
      {"apos", U'\''},   {"nbsp", U' '},  {"copy", 0xA9},  {"mdash", 0x2014},
      {"ndash", 0x2013}, {"laquo", 0xAB}, {"raquo", 0xBB}, {"hellip", 0x2026},
  };
  for (const auto& [n, c] : table)
    if (n == name) return c;
  return std::nullopt;
}

// Takes the part between `&` and `;`: `#65` and `#x41` both give `A`.
std::optional<char32_t> numeric_entity(std::string_view name) {
  if (name.empty() || name[0] != '#') return std::nullopt;
  int base = 10;
  std::string_view digits = name.substr(1);
  if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
    base = 16;
    digits.remove_prefix(1);
  }
  // `from_chars` does not accept a plus sign, so a single one is removed first.
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  uint32_t v = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, base);
  // The digits must fill the whole name, so `#12a` is refused, as is a number too large for 32
  // bits.
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return std::nullopt;
  // Values beyond Unicode and surrogate halves are not characters and cannot be written as UTF-8.
  if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return std::nullopt;
  return static_cast<char32_t>(v);
}

// The text a pre element shows: its line breaks and blanks as written.
std::string code_text(std::string_view inner) {
  const Patterns& p = patterns();
  std::string t = replace_char(inner, "\r\n", "\n");
  t = replace_fixed(t, p.line_break, "\n");
  t = replace_fixed(t, p.any_tag, "");
  // Decoded after the tags are gone, so `&lt;b&gt;` in code remains as the text `<b>`.
  t = decode_note_entities(t);
  // `code_lines` returns a view into `t`, so it is copied before `t` ends.
  return std::string(html_marks::code_lines(t));
}

// Each pre element becomes a paragraph that holds only its placeholder, its text kept aside in
// `blocks`; one that shows nothing is an empty paragraph.
std::string set_code_blocks_aside(std::string_view text, std::vector<std::string>& blocks) {
  return replace_all(text, patterns().pre_block,
                     [&blocks](std::string& out, const std::string_view* m) {
                       std::string code = code_text(m[1]);
                       // The paragraph tags later turn into line breaks, which puts the
                       // placeholder on a line of its own, as `settle_lines` expects.
                       out += "<p>";
                       if (!code.empty()) {
                         // Taken before the push, so the number in the placeholder is the block's
                         // index.
                         out += html_marks::code_placeholder(blocks.size());
                         blocks.push_back(std::move(code));
                       }
                       out += "</p>";
                     });
}

// Every line trimmed of white space at both ends.
std::string trimmed_lines(std::string_view t) {
  std::string lines;
  lines.reserve(t.size());
  size_t pos = 0;
  while (true) {
    size_t nl = t.find('\n', pos);
    std::string_view piece = t.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    lines.append(trim_unicode(piece));
    if (nl == std::string::npos) break;
    lines += '\n';
    pos = nl + 1;
  }
  return lines;
}

// Replaces each emphasis tag by `open` or `close` as the tag opens or closes.
std::string replace_emphasis(std::string_view text, const RE2& re, std::string_view open,
                             std::string_view close) {
  return replace_all(text, re, [open, close](std::string& out, const std::string_view* m) {
    // The emphasis patterns start with `</?`, so the second character tells a closing tag from an
    // opening one.
    out += m[0].size() > 1 && m[0][1] == '/' ? close : open;
  });
}

}  // namespace

bool looks_like_html(std::string_view text) {
  return RE2::PartialMatch(text, patterns().html_test);
}

std::string decode_note_entities(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c != '&') {
      out += c;
      ++i;
      continue;
    }
    // The semicolon must lie within 11 characters of the `&`, which leaves at most ten for the
    // name and bounds the search for a stray `&`.
    size_t limit = std::min(text.size(), i + 12);
    size_t semi = std::string_view::npos;
    for (size_t j = i + 1; j < limit; ++j) {
      if (text[j] == ';') {
        semi = j;
        break;
      }
    }
    if (semi != std::string_view::npos) {
      std::string_view name = text.substr(i + 1, semi - i - 1);
      std::optional<char32_t> ch = named_entity(name);
      if (!ch) ch = numeric_entity(name);
      if (ch) {
        tessarine::text::append_utf8(out, *ch);
        // Resuming after the semicolon decodes each entity once: `&amp;lt;` becomes `&lt;`, not
        // `<`.
        i = semi + 1;
        continue;
      }
    }
    // Only the `&` is copied, so an entity further on is still found: in `&foo &lt;` the first
    // candidate `foo &lt` fails, and `&lt;` is decoded later.
    out += '&';
    ++i;
  }
  return out;
}

std::string html_to_markdown(std::string_view input) {
  const Patterns& p = patterns();
  // The marks let the steps keep list items, code blocks and emphasis that renders; a text that
  // holds them already is rewritten by the plain steps alone.
  const bool marks = !html_marks::holds_marks(input);
  std::vector<std::string> code_blocks;
  std::string t = marks ? set_code_blocks_aside(input, code_blocks) : std::string(input);
  t = replace_char(t, "\r\n", "\n");
  // A newline in HTML source is mere white space. This must precede the `<br>` step, or the breaks
  // made there would be lost.
  t = replace_char(t, "\n", " ");
  t = replace_fixed(t, p.line_break, "\n");
  t = replace_all(t, p.link, [&p](std::string& out, const std::string_view* m) {
    std::string inner = replace_fixed(m[2], p.any_tag, "");
    std::string_view label = trim_unicode(inner);
    // A link whose text is empty or equals its address becomes the bare address: `<a
    // href="u">u</a>` gives `u`, while `<a href="u">Go</a>` gives `[Go](u)`.
    if (label.empty() || label == m[1]) {
      out += m[1];
    } else {
      out += '[';
      out += label;
      out += "](";
      out += m[1];
      out += ')';
    }
  });
  t = replace_all(t, p.open_heading, [](std::string& out, const std::string_view* m) {
    out += "\n\n";
    // The pattern admits the digits 1 to 6, so `<h3>` gives three `#`.
    out.append(static_cast<size_t>(m[1][0] - '0'), '#');
    out += ' ';
  });
  t = replace_fixed(t, p.list_item, marks ? "\n" + std::string(html_marks::kItem) : "\n- ");
  t = replace_fixed(t, p.open_block, "\n");
  t = replace_fixed(t, p.close_block, "\n");
  if (marks) {
    t = replace_emphasis(t, p.bold, html_marks::kBoldOpen, html_marks::kBoldClose);
    t = replace_emphasis(t, p.italic, html_marks::kItalicOpen, html_marks::kItalicClose);
  } else {
    t = replace_fixed(t, p.bold, "**");
    t = replace_fixed(t, p.italic, "_");
  }
  t = replace_fixed(t, p.any_tag, "");
  t = decode_note_entities(t);
  // Runs before the lines are trimmed, while the white space beside each mark is still there to be
  // moved.
  if (marks) t = html_marks::settle_emphasis(t);
  t = marks ? html_marks::settle_lines(t) : trimmed_lines(t);
  // Follows the trimming, so that lines holding nothing but blanks count as empty and are folded
  // too.
  t = replace_fixed(t, p.newline_run, "\n\n");
  t = std::string(trim_unicode(t));
  // Last, because the folding and trimming above would alter blank lines and indentation within
  // the code.
  if (!code_blocks.empty()) t = html_marks::insert_code_blocks(t, code_blocks);
  return t;
}

}  // namespace tessarine::import
