#include "tessarine/metadata/head_parser.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tessarine;

TEST(CutHead, EndsAtFirstCloseTagOrLimit) {
  EXPECT_EQ(metadata::cut_head("<head><title>a</title></HEAD><body></head>"),
            "<head><title>a</title>");
  EXPECT_EQ(metadata::cut_head("<head></HeAd >x"),
            "<head></HeAd >x");  // not the closing tag as written
  EXPECT_EQ(metadata::cut_head("short page"), "short page");
  EXPECT_EQ(metadata::cut_head("<</head>"), "<");

  std::string big(metadata::kHeadLimitBytes + 100, 'a');
  EXPECT_EQ(metadata::cut_head(big).size(), metadata::kHeadLimitBytes);

  // A three-byte character that starts two bytes before the limit is left out whole.
  std::string crossing(metadata::kHeadLimitBytes - 2, 'a');
  crossing += "\u20AC";
  crossing += std::string(50, 'b');
  EXPECT_EQ(metadata::cut_head(crossing), std::string(metadata::kHeadLimitBytes - 2, 'a'));

  // A close tag past the limit still ends the head there.
  std::string late(metadata::kHeadLimitBytes + 10, 'c');
  late += "</head>";
  EXPECT_EQ(metadata::cut_head(late).size(), metadata::kHeadLimitBytes + 10);
}

TEST(MetaPairs, KeysAndContents) {
  struct Case {
    const char* head;
    std::vector<metadata::MetaPair> pairs;
  } cases[] = {
      {R"(<meta property="og:title" content="A">)", {{"og:title", "A"}}},
      {R"(<META NAME='Description' CONTENT='d'>)", {{"description", "d"}}},
      {R"(<meta itemprop=image content=/x.png>)", {{"image", "/x.png"}}},
      // The first key attribute wins and is lower-cased; later ones are ignored.
      {R"(<meta name="Description" property="og:description" content="x">)",
       {{"description", "x"}}},
      // The second content replaces the first.
      {R"(<meta name="a" content="1" content="2">)", {{"a", "2"}}},
      // Empty or blank content, or no key: nothing.
      {R"(<meta property="og:title" content="  "><meta content="c"><meta name="k">)", {}},
      // Contents are decoded, then trimmed; keys are neither.
      {R"(<meta name=" K " content=" &lt;b&gt; &amp;amp; ">)", {{" k ", "<b> &amp;"}}},
      {R"(<meta name="k" content="&nbsp;x&nbsp;">)", {{"k", "x"}}},
      // A ">" inside a quoted value ends the element; the cut value is not found.
      {R"(<meta name="k" content="a>b">)", {}},
      {R"(<meta content="early" name="k" other="a>b">)", {{"k", "early"}}},
      // Spaces around "=", line breaks inside the tag, an attribute without "=".
      {"<meta\nname = \"k\"\n  disabled content =\t'v'>", {{"k", "v"}}},
      // Not a meta element: no white space after the name.
      {R"(<metadata name="k" content="v"><meta/name="k" content="v">)", {}},
      {R"(<meta name="a" content="1"><meta name="b" content="2">)", {{"a", "1"}, {"b", "2"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(metadata::collect_meta_pairs(c.head), c.pairs) << c.head;
}

TEST(HeadFields, ChoosesByKeyOrder) {
  struct Case {
    const char* head;
    const char* title;
    const char* description;
    std::optional<std::string> picture;
  } cases[] = {
      {R"(<meta name="twitter:title" content="T"><meta property="og:title" content="O">)", "O", "",
       std::nullopt},
      {R"(<meta property="og:title" content=" "><meta name="twitter:title" content="T">)", "T", "",
       std::nullopt},
      {"<title>Tom &amp; Jerry\n   Show</title>", "Tom & Jerry Show", "", std::nullopt},
      {R"(<meta property="og:title" content=""><TITLE lang="en"> T </TITLE><title>2</title>)", "T",
       "", std::nullopt},
      {"<title>never closed", "", "", std::nullopt},
      {R"(<meta name="description" content="plain"><meta name="twitter:description" content="tw">)",
       "", "tw", std::nullopt},
      {R"(<meta name="description" content="a   b&nbsp; c">)", "", "a b c", std::nullopt},
      {R"(<meta name="image" content="i"><meta property="og:image" content="o"><meta property="og:image:secure_url" content="s">)",
       "", "", "s"},
      {R"(<meta name="twitter:image:src" content="t"><meta property="og:image:url" content="u">)",
       "", "", "u"},
      {R"(<link rel="icon" href="/f.ico"><link rel="Apple-Touch-Icon-Precomposed" href="/t&amp;1.png">)",
       "", "", "/t&1.png"},
      {R"(<link rel="apple-touch-icon"><link href="/b.png" rel="apple-touch-icon">)", "", "",
       "/b.png"},
      {R"(<link rel="apple-touch-icon" href=" /sp.png ">)", "", "", " /sp.png "},  // not trimmed
      {R"(<meta property="og:image" content="/og.png"><link rel="apple-touch-icon" href="/t.png">)",
       "", "", "/og.png"},
  };
  for (const auto& c : cases) {
    metadata::HeadFields f = metadata::read_head_fields(c.head);
    EXPECT_EQ(f.title, c.title) << c.head;
    EXPECT_EQ(f.description, c.description) << c.head;
    EXPECT_EQ(f.picture, c.picture) << c.head;
  }
}

TEST(HeadFields, HostileHeadsStayBounded) {
  // 10,000 meta elements: the first matching key still wins.
  std::string many;
  for (int i = 0; i < 10'000; ++i)
    many += "<meta name=\"k" + std::to_string(i) + "\" content=\"v\">";
  many +=
      R"(<meta property="og:title" content="first"><meta property="og:title" content="second">)";
  EXPECT_EQ(metadata::collect_meta_pairs(many).size(), 10'002u);
  EXPECT_EQ(metadata::read_head_fields(many).title, "first");

  // An unclosed "<meta " swallows everything after it, so nothing after it is found.
  std::string unclosed = "<title>kept</title><meta name=\"og:title\" content=\"x\"";
  for (int i = 0; i < 20'000; ++i) unclosed += "<meta ";
  metadata::HeadFields f = metadata::read_head_fields(unclosed);
  EXPECT_EQ(f.title, "kept");
  EXPECT_TRUE(metadata::collect_meta_pairs(unclosed).empty());
}
