/*
 * Checks how the interface language is picked at start, from the pure choice up to the process
 * environment. choose_language weighs the TESSARINE_LANG value, the stored preference and the
 * system's tags; preferred_languages_from_env builds those tags from the locale variables;
 * init_language joins the two and sets the current language. The first two take their input as
 * arguments, so their cases run from tables without touching the environment. Only the
 * init_language test changes real variables and the process-wide language.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "i18n/current_language.hpp"
#include "i18n/language_choice.hpp"
#include "support/scoped_env.hpp"

using namespace tessarine::app;

namespace tessarine {
namespace {

using Opt = std::optional<std::string>;
using Tags = std::vector<std::string>;

// A variable that is set but unknown or empty still rules out the preference: "xx" with "fr"
// stored and es-ES from the system gives Spanish, not French. Only a missing variable, or one that
// is not UTF-8, lets the preference count.
TEST(ChooseLanguage, FollowsVariableThenPreferenceThenSystem) {
  struct Case {
    const char* what;
    Opt env;
    Opt stored;
    Tags system;
    Language expected;
  };
  // The system list is walked in order and unknown tags are passed over, so nl-NL, uk-UA, en-US
  // gives Ukrainian. An empty or malformed tag stops the walk instead: after "nl" and "" the "de"
  // is never reached, and the answer is English.
  const Case cases[] = {
      {"variable wins over the preference", "de", "fr", {"ja"}, Language::German},
      {"unknown variable skips the preference", "xx", "fr", {"es-ES"}, Language::Spanish},
      {"empty variable skips the preference too", "", "fr", {"it-IT"}, Language::Italian},
      {"unknown variable, no system list", "xx", "fr", {}, Language::English},
      {"non-UTF-8 variable is ignored", "\xff\xfe", "fr", {"ja"}, Language::French},
      {"preference when no variable", std::nullopt, "uk", {"ja"}, Language::Ukrainian},
      {"stored pt-BR", std::nullopt, "pt-BR", {}, Language::PortugueseBrazil},
      {"damaged preference falls to the system",
       std::nullopt,
       "klingon",
       {"zh-Hans-CN"},
       Language::ChineseSimplified},
      {"no preference, system order",
       std::nullopt,
       std::nullopt,
       {"nl-NL", "uk-UA", "en-US"},
       Language::Ukrainian},
      {"system without a known tag", std::nullopt, std::nullopt, {"nl-NL"}, Language::English},
      {"system pt-PT", std::nullopt, std::nullopt, {"pt-PT"}, Language::PortugueseBrazil},
      {"empty system list", std::nullopt, std::nullopt, {}, Language::English},
      {"empty system tag ends the search",
       std::nullopt,
       std::nullopt,
       {"nl", "", "de"},
       Language::English},
      {"non-UTF-8 system tag ends the search",
       std::nullopt,
       std::nullopt,
       {"nl", "d\xe9", "de"},
       Language::English},
      {"a known tag before a bad one is taken",
       std::nullopt,
       std::nullopt,
       {"fr", ""},
       Language::French},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_language(c.env, c.stored, c.system), c.expected) << c.what;
  }
}

// The entries of LANGUAGE come first, followed by one value: the first non-empty of LC_ALL,
// LC_MESSAGES and LANG. So "nl:uk:en" with LANG de_DE gives four tags, de_DE last. Tags are passed
// on as written, encoding suffix included.
TEST(PreferredLanguagesFromEnv, GettextOrder) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    const char* what;
    Env env;
    Tags expected;
  };
  const Case cases[] = {
      {"nothing set", {}, {}},
      {"LANG only", {{"LANG", "de_DE.UTF-8"}}, {"de_DE.UTF-8"}},
      {"LC_MESSAGES before LANG", {{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}}, {"fr_FR"}},
      {"LC_ALL before both",
       {{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ja_JP"}},
       {"ja_JP"}},
      {"empty LC_ALL counts as unset", {{"LC_ALL", ""}, {"LANG", "it_IT"}}, {"it_IT"}},
      {"LANGUAGE list first",
       {{"LANGUAGE", "nl:uk:en"}, {"LANG", "de_DE"}},
       {"nl", "uk", "en", "de_DE"}},
      {"separators alone are no tags", {{"LANGUAGE", ":pt_BR::es:"}}, {"pt_BR", "es"}},
      {"empty LANGUAGE", {{"LANGUAGE", ""}, {"LANG", "C.UTF-8"}}, {"C.UTF-8"}},
  };
  for (const Case& c : cases) {
    // An absent name gives nullopt and an empty value gives an empty string, so treating the two
    // alike is left to the function under test.
    const auto lookup = [&](const char* name) -> Opt {
      auto it = c.env.find(name);
      return it == c.env.end() ? Opt{} : Opt{it->second};
    };
    EXPECT_EQ(preferred_languages_from_env(lookup), c.expected) << c.what;
  }
}

// The tag "C.UTF-8" does come through the list, but it names no known language, so the choice ends
// at the English default.
TEST(PreferredLanguagesFromEnv, CLocaleGivesNoLanguage) {
  const auto lookup = [](const char* name) -> Opt {
    return std::string(name) == "LANG" ? Opt{"C.UTF-8"} : Opt{};
  };
  EXPECT_EQ(choose_language(std::nullopt, std::nullopt, preferred_languages_from_env(lookup)),
            Language::English);
}

// Well-placed lead and continuation bytes are not enough. C0 AF has the right shape but spells
// 0x2F in two bytes, and F4 90 80 80 would decode to 0x110000, one past the last code point.
TEST(IsValidUtf8, RejectsMalformedSequences) {
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("de_DE"));
  EXPECT_TRUE(is_valid_utf8("日本語 Українська 😀"));
  EXPECT_FALSE(is_valid_utf8("\xff"));
  EXPECT_FALSE(is_valid_utf8("\xc3"));              // cut short
  EXPECT_FALSE(is_valid_utf8("\xc0\xaf"));          // overlong "/"
  EXPECT_FALSE(is_valid_utf8("\xe0\x80\xaf"));      // overlong, three bytes
  EXPECT_FALSE(is_valid_utf8("\xed\xa0\x80"));      // a UTF-16 surrogate
  EXPECT_FALSE(is_valid_utf8("\xf4\x90\x80\x80"));  // past U+10FFFF
  EXPECT_FALSE(is_valid_utf8("a\x80"));             // stray continuation byte
}

// Each block names all five variables, so the result does not depend on the shell that runs the
// test.
TEST(InitLanguage, ReadsTheProcessEnvironmentAndSetsTheCurrentLanguage) {
  {
    ScopedEnv env{{"TESSARINE_LANG", "de"},
                  {"LANGUAGE", nullptr},
                  {"LC_ALL", nullptr},
                  {"LC_MESSAGES", nullptr},
                  {"LANG", "ja_JP.UTF-8"}};
    EXPECT_EQ(init_language("fr"), Language::German);
    EXPECT_EQ(current_language(), Language::German);
    EXPECT_EQ(ui_text(T::MenuFile), text_table(Language::German)[0]);
  }
  {
    ScopedEnv env{{"TESSARINE_LANG", "xx"},
                  {"LANGUAGE", "nl:uk"},
                  {"LC_ALL", nullptr},
                  {"LC_MESSAGES", nullptr},
                  {"LANG", "en_US.UTF-8"}};
    // "xx" rules out the stored "fr", "nl" is unknown, and "uk" is the next entry of LANGUAGE,
    // ahead of LANG.
    EXPECT_EQ(init_language("fr"), Language::Ukrainian);
  }
  {
    ScopedEnv env{{"TESSARINE_LANG", nullptr},
                  {"LANGUAGE", nullptr},
                  {"LC_ALL", nullptr},
                  {"LC_MESSAGES", nullptr},
                  {"LANG", "ja_JP.UTF-8"}};
    EXPECT_EQ(init_language("pt-BR"), Language::PortugueseBrazil);
    // A second call chooses afresh: without the preference, LANG decides, and the earlier
    // Portuguese is replaced.
    EXPECT_EQ(init_language(std::nullopt), Language::Japanese);
    EXPECT_EQ(current_language(), Language::Japanese);
  }
  {
    ScopedEnv env{{"TESSARINE_LANG", nullptr},
                  {"LANGUAGE", nullptr},
                  {"LC_ALL", nullptr},
                  {"LC_MESSAGES", nullptr},
                  {"LANG", nullptr}};
    EXPECT_EQ(init_language(std::nullopt), Language::English);
    EXPECT_EQ(current_language(), Language::English);
  }
}

}  // namespace
}  // namespace tessarine
