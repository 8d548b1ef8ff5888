/*
 * Checks the HTML to Markdown conversion of notes with tables of input and exact output.
 * looks_like_html decides whether a text counts as HTML at all, html_to_markdown rewrites it, and
 * decode_note_entities resolves character references alone. The conversion table asserts the first
 * before calling the second, so its inputs are ones the detector accepts. A last test runs both
 * well-formed and broken input of about 2 MB through the converter.
 */
#include "tessarine/import/html_markdown.hpp"

#include <gtest/gtest.h>

#include <chrono>

using namespace tessarine::import;

namespace {

// Serves both tables; for decode_note_entities, html is just text with references and markdown is
// the decoded text.
struct Case {
  const char* html;
  const char* markdown;
};

TEST(HtmlToMarkdown, Conversions) {
  // Tag and attribute names match in either case, and ordered lists also get "- " markers.
  // References that are unknown or name no valid character, such as the surrogate &#xD800;, stay
  // as written. A code fence must be longer than any run of backticks inside it, so text holding
  // three gets a fence of four.
  const Case cases[] = {
      {"<p>One</p><p>Two</p>", "One\n\nTwo"},
      {"<h2>Title</h2><p>Body</p>", "## Title\n\nBody"},
      {"<H1 class=x>Big</H1>", "# Big"},
      {"<ul><li>a</li><li>b</li></ul>", "- a\n- b"},
      {"<b>x</b> <strong>y</strong> <i>z</i> <em>w</em>", "**x** **y** _z_ _w_"},
      {"<u>u</u><s>s</s><span>p</span><font>f</font><code>c</code>", "uspfc"},
      {"a<br>b<BR>c<br/>d<br />e", "a\nb\nc\nd\ne"},
      {"<p>line\none</p>", "line one"},
      {"<p>crlf\r\nline</p>", "crlf line"},
      {"<a href=\"http://x.y\">http://x.y</a>", "http://x.y"},
      {"<a href=\"http://x.y\"><img src=p.png></a>", "http://x.y"},
      {"<a href=\"u\">Site</a>", "[Site](u)"},
      {"<a class=k href='u'> <b>Site</b> </a>", "[Site](u)"},
      {"<A HREF = \"u\">multi\nline</A >", "[multi line](u)"},
      {"<p>&lt;tag&gt; &amp; &copy; &#169; &#xA9; &#XA9;</p>",
       "<tag> & \xC2\xA9 \xC2\xA9 \xC2\xA9 \xC2\xA9"},
      {"<p>&#xD800; &lsquo; &foo; a & b &averyveryverylongname;</p>",
       "&#xD800; &lsquo; &foo; a & b &averyveryverylongname;"},
      {"<p>a&nbsp;b &mdash; &ndash; &laquo;&raquo; &hellip; &quot;&apos;</p>",
       "a b \xE2\x80\x94 \xE2\x80\x93 \xC2\xAB\xC2\xBB \xE2\x80\xA6 \"'"},
      {"<div>a</div><br><br><br><br><div>b</div>", "a\n\nb"},
      {"<p>  spaced  </p>  ", "spaced"},
      // A list item's text stays on its marker's line, without the blanks before it.
      {"<ul><li><p>Item</p></li></ul>", "- Item"},
      {"<ul><li><p>A</p></li><li>\n  <div><p>B</p></div>\n</li></ul>", "- A\n\n- B"},
      {"<ol><li>      wide</li><li>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;x</li></ol>", "- wide\n- x"},
      {"<ul><li></li><li><p></p><p>late</p></li></ul>", "-\n- late"},
      {"<ul><li><p></p></li><li>b</li></ul>", "-\n\n- b"},
      {"<p>-      not an item</p>", "-      not an item"},
      // A pre element keeps its line breaks and blanks as a fenced code block.
      {"<pre><code>int a;\n  b();\n\n\n\nc</code></pre>", "```\nint a;\n  b();\n\n\n\nc\n```"},
      {"<p>before</p><PRE class=x>\nline &lt;1&gt;<br>l<b>in</b>e 2\r\n\n</pre><p>after</p>",
       "before\n\n```\nline <1>\nline 2\n```\n\nafter"},
      {"text<pre>x</pre>more", "text\n\n```\nx\n```\n\nmore"},
      {"<pre>a ``` b</pre>", "````\na ``` b\n````"},
      {"<ul><li><pre>x</pre></li></ul>", "-\n\n```\nx\n```"},
      {"<pre> \n </pre><p>x</p>", "x"},
      {"<pre>unclosed\nline", "unclosed line"},
      // Emphasis renders: no white space at its inner edges, none around nothing.
      {"<i>foo </i>bar", "_foo_ bar"},
      {"<b> bold</b>", "**bold**"},
      {"a<b> b </b>c", "a **b** c"},
      {"<b><i>x </i></b>y", "**_x_** y"},
      {"<p><b>x<br></b>y</p>", "**x**\ny"},
      {"Hello <b></b>world", "Hello world"},
      {"Hello <i> </i>world", "Hello  world"},
      {"<b><i></i></b><p>x</p>", "x"},
      {"<ul><li><b>  x</b></li></ul>", "- **x**"},
      // A text that already holds the characters the rewrite marks with keeps the plain steps.
      {"<i>a </i>\xEF\xB7\x90<li>  b</li>", "_a _\xEF\xB7\x90\n-   b"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(looks_like_html(c.html)) << c.html;
    EXPECT_EQ(html_to_markdown(c.html), c.markdown) << c.html;
  }
}

// "<pp>" and "<bold>" begin like p and b, so a tag name has to match as a whole. An img alone or
// an entity does not make a text HTML either.
TEST(HtmlToMarkdown, TextsWithoutEditorTagsAreNotHtml) {
  for (const char* text :
       {"a < b and c > d", "<img src=x.png>", "plain &amp; text\nline", "<pp>", "<bold>", ""}) {
    EXPECT_FALSE(looks_like_html(text)) << text;
  }
  EXPECT_TRUE(looks_like_html("x <br> y"));
  EXPECT_TRUE(looks_like_html("</DIV>"));
}

TEST(DecodeNoteEntities, References) {
  // Decoding is a single pass: "&amp;amp;" gives "&amp;" and is not decoded again. 0x110000 is one
  // past the last Unicode code point, and 4294967296 is 2^32, which would wrap to 0 in 32 bits;
  // both stay as text. A plus sign before the digits is accepted, so "&#x+41;" is 0x41, "A".
  const Case cases[] = {
      {"no refs", "no refs"},
      {"&#128512;", "\xF0\x9F\x98\x80"},
      {"&#x+41;", "A"},
      {"&#;&#x;&#1a;", "&#;&#x;&#1a;"},
      {"&#x110000;", "&#x110000;"},
      {"&#4294967296;", "&#4294967296;"},
      {"&&amp;", "&&"},
      {"&amp;amp;", "&amp;"},
      {"&0123456789;", "&0123456789;"},  // a ten-character name is looked at, and refused
      {"&", "&"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_note_entities(c.html), c.markdown) << c.html;
}

// Pathological inputs must stay linear: a 2 MB text finishes quickly whatever its shape (no
// timing assertion here, the benchmark measures; this guards against blow-ups and crashes).
TEST(HtmlToMarkdown, PathologicalNestingCompletes) {
  const size_t n = 2u << 20;
  // Each piece is 20 bytes, so about 105,000 repeats leave over 300,000 elements open at once;
  // recursion by depth would be risky here.
  std::string nested;
  while (nested.size() < n) nested += "<div><b><a href='x'>";
  // No piece contains a ">", so looking for the end of each tag separately would scan the rest of
  // the text every time.
  std::string unclosed;
  while (unclosed.size() < n) unclosed += "<a href=\"";
  std::string brackets(n, '<');
  std::string tags_only;
  while (tags_only.size() < n) tags_only += "<p>";
  // No pre is ever closed, so a fresh search for "</pre>" at each opening would be quadratic.
  std::string unclosed_pre;
  while (unclosed_pre.size() < n) unclosed_pre += "<pre><li> <b> ";
  std::string pres;
  while (pres.size() < n) pres += "<pre>`\n</pre>";
  // Pointers keep the list from copying the 2 MB strings.
  for (const std::string* s : {&nested, &unclosed, &brackets, &tags_only, &unclosed_pre, &pres}) {
    std::string out = html_to_markdown(*s);
    EXPECT_LE(out.size(), s->size() * 2);
  }
  // Paragraphs without text leave no blank lines behind.
  EXPECT_EQ(html_to_markdown(tags_only), "");
}

}  // namespace
