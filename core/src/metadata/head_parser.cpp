/*
 * Extracts a title, a description and a picture address from HTML with regular expressions. A
 * caller narrows the page with cut_head; read_head_fields then gathers the meta pairs and searches
 * them by ranked keys, falling back to the title element or a touch icon. Tags and attribute
 * values travel as views into the caller's text, which must stay alive during the scan, while the
 * resulting fields are owned.
 */
#include "tessarine/metadata/head_parser.hpp"

#include <re2/re2.h>

#include <array>
#include <cstring>

#include "tessarine/metadata/html_text.hpp"

namespace tessarine::metadata {

namespace {

// Unicode White_Space as a character class body: controls 9-13, U+0085 and the separators.
#define TESSARINE_WS "\\t-\\r\\x{85}\\p{Z}"

// Compiled once per process; RE2 objects are safe to share between threads.
const RE2& meta_pattern() {
  // White space must follow the name, so "<metadata>" is not taken for a meta tag. The match ends
  // at the first ">".
  static const RE2 re("(?is)(<meta[" TESSARINE_WS "][^>]*>)");
  return re;
}
const RE2& link_pattern() {
  static const RE2 re("(?is)(<link[" TESSARINE_WS "][^>]*>)");
  return re;
}
const RE2& title_pattern() {
  static const RE2 re("(?is)<title[^>]*>(.*?)</title>");
  return re;
}
const RE2& attribute_pattern() {
  // Groups 2, 3 and 4 are the double-quoted, single-quoted and bare value. The "=" is required, so
  // an attribute without a value is passed over.
  static const RE2 re("([A-Za-z_:-]+)[" TESSARINE_WS "]*=[" TESSARINE_WS
                      "]*(?:\"([^\"]*)\"|'([^']*)'|([^" TESSARINE_WS "\"'>]+))");
  return re;
}

#undef TESSARINE_WS

// In these lists order is rank: og:title wins even where twitter:title comes earlier in the page.
// Entries must be lower case, because collect_meta_pairs lowers the keys they are compared with.
constexpr std::array<std::string_view, 2> kTitleKeys{"og:title", "twitter:title"};
constexpr std::array<std::string_view, 3> kDescriptionKeys{"og:description", "twitter:description",
                                                           "description"};
constexpr std::array<std::string_view, 6> kPictureKeys{"og:image:secure_url", "og:image",
                                                       "og:image:url",        "twitter:image",
                                                       "twitter:image:src",   "image"};

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

std::string_view piece_view(const re2::StringPiece& p) { return {p.data(), p.size()}; }

// Calls `fn` with each whole match of `re` (whose group 1 is the whole match) in `text`.
template <typename Fn>
void for_each_match(const RE2& re, std::string_view text, Fn&& fn) {
  re2::StringPiece input(text.data(), text.size());
  re2::StringPiece m[2];
  size_t pos = 0;
  while (pos < text.size() && re.Match(input, pos, text.size(), RE2::UNANCHORED, m, 2)) {
    fn(piece_view(m[1]));
    // m[0] points into `text`, so this is the offset just after the match. The patterns begin with
    // a literal "<" and cannot match nothing, so `pos` advances each round.
    pos = static_cast<size_t>(m[0].data() + m[0].size() - text.data());
  }
}

struct Attribute {
  std::string name;  // lower-cased
  std::string_view value;
};

// Calls `fn` with each attribute written "name=value" in the text of one tag, in order.
template <typename Fn>
void for_each_attribute(std::string_view tag, Fn&& fn) {
  const RE2& re = attribute_pattern();
  re2::StringPiece input(tag.data(), tag.size());
  re2::StringPiece m[5];
  size_t pos = 0;
  while (pos < tag.size() && re.Match(input, pos, tag.size(), RE2::UNANCHORED, m, 5)) {
    std::string_view value;
    for (int g = 2; g <= 4; ++g) {
      // A group that took no part has a null pointer, while an empty quoted value still points
      // into the tag.
      if (m[g].data() != nullptr) {
        value = piece_view(m[g]);
        break;
      }
    }
    fn(Attribute{ascii_lowered(piece_view(m[1])), value});
    pos = static_cast<size_t>(m[0].data() + m[0].size() - tag.data());
  }
}

// Keys form the outer loop, so rank beats page order. The result points into `pairs` and is valid
// only while that vector is alive and unchanged.
template <size_t N>
const std::string* first_content(const std::vector<MetaPair>& pairs,
                                 const std::array<std::string_view, N>& keys) {
  for (std::string_view key : keys) {
    for (const auto& pair : pairs) {
      if (pair.key == key) return &pair.content;
    }
  }
  return nullptr;
}

std::string title_element_text(std::string_view head) {
  re2::StringPiece text;
  if (!RE2::PartialMatch(re2::StringPiece(head.data(), head.size()), title_pattern(), &text)) {
    return {};
  }
  // Blanks written as references, such as "&#32;", are decoded after the trim and can remain at
  // the ends; read_head_fields collapses them later.
  return decode_html_entities(trim_whitespace(piece_view(text)));
}

// The href of the first link element whose rel names an apple-touch-icon.
std::optional<std::string> touch_icon(std::string_view head) {
  std::optional<std::string> found;
  for_each_match(link_pattern(), head, [&](std::string_view tag) {
    // The callback cannot end the scan, so once an icon is found the remaining links are skipped
    // here.
    if (found) return;
    std::optional<std::string_view> rel, href;
    for_each_attribute(tag, [&](const Attribute& a) {
      if (a.name == "rel" && !rel) rel = a.value;
      if (a.name == "href" && !href) href = a.value;
    });
    // A substring test, so rel="apple-touch-icon-precomposed" counts as well.
    if (rel && href && ascii_lowered(*rel).find("apple-touch-icon") != std::string::npos) {
      found = decode_html_entities(*href);
    }
  });
  return found;
}

}  // namespace

std::string_view cut_head(std::string_view page) {
  static constexpr std::string_view kClose = "/head>";
  const char* p = page.data();
  const char* end = p + page.size();
  while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p))))) {
    // The "<" is already found, so six more bytes must remain for "/head>"; without this test the
    // comparison could read past the end.
    if (static_cast<size_t>(end - p - 1) >= kClose.size()) {
      bool same = true;
      for (size_t i = 0; same && i < kClose.size(); ++i) same = ascii_lower(p[1 + i]) == kClose[i];
      if (same) return page.substr(0, static_cast<size_t>(p - page.data()));
    }
    ++p;
  }
  if (page.size() <= kHeadLimitBytes) return page;
  // Reached only without a closing tag. Bytes of the form 10xxxxxx continue a UTF-8 character, so
  // the cut moves back to a character's first byte: if the limit falls on the third byte of a
  // character, `cut` drops by two and the character is left out whole.
  size_t cut = kHeadLimitBytes;
  while (cut > 0 && (static_cast<unsigned char>(page[cut]) & 0xC0) == 0x80) --cut;
  return page.substr(0, cut);
}

std::vector<MetaPair> collect_meta_pairs(std::string_view head) {
  std::vector<MetaPair> pairs;
  for_each_match(meta_pattern(), head, [&](std::string_view tag) {
    std::optional<std::string> key, content;
    for_each_attribute(tag, [&](const Attribute& a) {
      if (a.name == "content") {
        // trim_whitespace returns a view into the temporary decoded string, so it is copied before
        // the statement ends. A repeated content attribute replaces the earlier one, whereas the
        // first key stands.
        content = std::string(trim_whitespace(decode_html_entities(a.value)));
      } else if ((a.name == "name" || a.name == "property" || a.name == "itemprop") && !key) {
        key = ascii_lowered(a.value);
      }
    });
    // Dropping blank content keeps an empty og:title from hiding a filled twitter:title.
    if (key && content && !content->empty())
      pairs.push_back({std::move(*key), std::move(*content)});
  });
  return pairs;
}

HeadFields read_head_fields(std::string_view head) {
  std::vector<MetaPair> pairs = collect_meta_pairs(head);
  HeadFields fields;
  const std::string* title = first_content(pairs, kTitleKeys);
  fields.title = collapse_whitespace(title ? *title : title_element_text(head));
  if (const std::string* description = first_content(pairs, kDescriptionKeys)) {
    fields.description = collapse_whitespace(*description);
  }
  if (const std::string* picture = first_content(pairs, kPictureKeys)) {
    // Kept as written, possibly relative; read_link_metadata resolves it.
    fields.picture = *picture;
  } else {
    fields.picture = touch_icon(head);
  }
  return fields;
}

}  // namespace tessarine::metadata
