/*
 * Walks the per-language text tables and checks each entry's form, its placeholders, the layout of
 * the plural triples and a set of fixed wordings. The tests share nothing mutable: each fetches
 * tables through text_table() and indexes them by position, so an entry at index i is compared
 * with the English entry at the same i. A language that still falls back to the English table is
 * left out where a check would make no sense for it. SCOPED_TRACE puts language and index into a
 * failure, since the assertions sit inside nested loops.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "i18n/language.hpp"
#include "i18n/text_table.hpp"

namespace tessarine {
namespace {

// A placeholder outside this set fails even when a translation agrees with English. For the
// English table, which is otherwise compared with itself, this set is the only check that catches
// a misspelt key. A new placeholder has to be added here as well.
const std::set<std::string> kKnownPlaceholders = {
    "n",    "key",    "keys",  "v",     "kind", "board", "detail", "when",  "code",
    "i",    "d",      "m",     "month", "y",    "what",  "path",   "error", "title",
    "name", "boards", "items", "new",   "old",  "q",     "first"};

// The "{word}" keys of a text, as a set.
std::set<std::string> placeholders_of(std::string_view text) {
  // Being a set, the result drops order and repetition: "{d} {month} {y}" and "{y} {month} {d}"
  // give the same keys, and a key used twice counts once. Translations may therefore reorder
  // placeholders freely.
  std::set<std::string> keys;
  // The search resumes one character after the opening brace, not after the closing one, so nested
  // braces still yield the inner key. For "{{n}" the first pass sees "{n" and rejects it because
  // of the brace inside, and the second pass starts at index 1 and finds "n".
  for (std::size_t open = text.find('{'); open != std::string_view::npos;
       open = text.find('{', open + 1)) {
    const std::size_t close = text.find('}', open);
    // Without a closing brace after this point no later opening brace can have one either, so the
    // scan ends here.
    if (close == std::string_view::npos) break;
    const std::string_view key = text.substr(open + 1, close - open - 1);
    if (!key.empty() && key.find('{') == std::string_view::npos) keys.emplace(key);
  }
  return keys;
}

// Until a language has its own table it shows the English one.
bool has_own_table(Language language) {
  // The addresses are compared, not the texts: a separate table whose entries all equal the
  // English ones still counts as the language's own.
  return language == Language::English || &text_table(language) != &text_table(Language::English);
}

std::string name_of(Language language) { return std::string(language_info(language).own_name); }

TEST(TextTables, EveryEntryIsPresentAndClean) {
  for (const LanguageInfo& info : all_languages()) {
    const TextTable& table = text_table(info.language);
    for (std::size_t i = 0; i < kTextCount; ++i) {
      const std::string_view entry = table[i];
      SCOPED_TRACE(name_of(info.language) + " #" + std::to_string(i) + " \"" + std::string(entry) +
                   "\"");
      EXPECT_FALSE(entry.empty());
      EXPECT_EQ(entry.find('\n'), std::string_view::npos);
      EXPECT_NE(entry.front(), ' ');
      EXPECT_NE(entry.back(), ' ');
      // Three dots instead of the ellipsis character read wrong in menus.
      EXPECT_EQ(entry.find("..."), std::string_view::npos);
      EXPECT_EQ(entry.find("  "), std::string_view::npos);
    }
  }
}

TEST(TextTables, SamePlaceholdersAsEnglish) {
  const TextTable& english = text_table(Language::English);
  for (const LanguageInfo& info : all_languages()) {
    // A fallback to English has to be skipped: for Japanese the expected date key below becomes
    // "m", which the English template with its "month" could not meet.
    if (!has_own_table(info.language)) continue;
    const TextTable& table = text_table(info.language);
    for (std::size_t i = 0; i < kTextCount; ++i) {
      SCOPED_TRACE(name_of(info.language) + " #" + std::to_string(i) + " \"" +
                   std::string(table[i]) + "\"");
      std::set<std::string> expected = placeholders_of(english[i]);
      const bool month_number =
          i == index_of(T::DateTemplate) &&
          (info.language == Language::Japanese || info.language == Language::ChineseSimplified);
      // These two languages write the month as a number. The English "{d} {month} {y}" gives {d,
      // month, y}, which becomes {d, m, y} and so matches "{y}年{m}月{d}日".
      if (month_number) {
        expected.erase("month");
        expected.insert("m");
      }
      EXPECT_EQ(placeholders_of(table[i]), expected);
      for (const std::string& key : placeholders_of(table[i])) {
        EXPECT_TRUE(kKnownPlaceholders.count(key)) << key;
      }
    }
  }
}

TEST(TextTables, PluralTriplesHoldEachLanguagesForms) {
  for (const LanguageInfo& info : all_languages()) {
    if (!has_own_table(info.language)) continue;
    const TextTable& table = text_table(info.language);
    // The plural texts lie in the table as consecutive triples of one, few and many. Starting at
    // 237 and stepping by 3 up to 273 visits 13 triples, the last one filling 273 to 275. The
    // bounds are plain indices, so inserting or removing a text before or among the triples means
    // adjusting them here and in the Ukrainian test below.
    for (std::size_t first = 237; first <= 273; first += 3) {
      SCOPED_TRACE(name_of(info.language) + " triple #" + std::to_string(first));
      const std::string_view one = table[first], few = table[first + 1], many = table[first + 2];
      switch (info.language) {
        case Language::Japanese:
        case Language::ChineseSimplified:
          // One form for every count.
          EXPECT_EQ(one, many);
          EXPECT_EQ(few, many);
          break;
        // Ukrainian has a test of its own below, because its few and many forms have to differ,
        // the opposite of what the default branch asks.
        case Language::Ukrainian:
          break;
        default:
          // Only Ukrainian ever reads the second place; the others repeat their plural there.
          EXPECT_EQ(few, many);
          break;
      }
    }
  }
}

TEST(TextTables, UkrainianTriplesHaveThreeForms) {
  // Every Ukrainian triple counts something whose few and many forms differ.
  const TextTable& table = text_table(Language::Ukrainian);
  // With the English fallback the few and many places hold the same plural, so the loop would fail
  // for a table that simply does not exist yet.
  if (!has_own_table(Language::Ukrainian)) GTEST_SKIP() << "no Ukrainian table yet";
  for (std::size_t first = 237; first <= 273; first += 3) {
    SCOPED_TRACE("triple #" + std::to_string(first));
    EXPECT_NE(table[first + 1], table[first + 2]);
  }
}

TEST(TextTables, EnglishKeepsItsTypography) {
  const TextTable& english = text_table(Language::English);
  struct Case {
    TextId id;
    const char* text;
  };
  // These wordings use the single ellipsis character, the angle mark in menu paths and curly
  // quotes around a title, while the apostrophe in "app's" is a straight one. An edit that swaps
  // one of these characters for its look-alike shows up here.
  const Case cases[] = {
      {T::SettingsMenu, "Settings…"},
      {T::ImportBackupHint,
       "Tessarine boards and backups (.moodboard, .tessarinelib) open with File › Import or by "
       "dropping them on the window."},
      {T::DetailDeletedWhen, "{detail} · deleted {when}"},
      {T::TitleMovedToTrash, "“{title}” moved to Trash"},
      {T::NoTessarine1Library,
       "That folder has no Tessarine 1 library. Choose the folder that contains data.sqlite "
       "(usually ~/Library/Application Support/Tessarine)."},
      {T::LibraryIsLocal, "Stored in the app's own folder on this computer."},
      {T::MenuWindow, "Window"},
      {T::ShortDec, "Dec"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(english[index_of(c.id)], c.text);
  }
}

TEST(TextTables, GivenTranslationsAsWritten) {
  // The last three fields stand for three neighbouring table entries, starting at T::NItems.
  // Languages without a separate few form repeat their plural there, and Japanese and Chinese
  // repeat one text three times.
  struct Row {
    Language language;
    const char* same_as_system;
    const char* just_now;
    const char* minutes_ago;
    const char* date;
    const char* item_one;
    const char* item_few;
    const char* item_many;
  };
  const Row rows[] = {
      {Language::English, "Same as System", "Just now", "{n} min ago", "{d} {month} {y}",
       "{n} item", "{n} items", "{n} items"},
      {Language::Ukrainian, "Як у системі", "Щойно", "{n} хв тому", "{d} {month} {y}",
       "{n} елемент", "{n} елементи", "{n} елементів"},
      {Language::German, "Wie im System", "Gerade eben", "vor {n} Min.", "{d}. {month} {y}",
       "{n} Objekt", "{n} Objekte", "{n} Objekte"},
      {Language::French, "Celle du système", "À l’instant", "il y a {n} min", "{d} {month} {y}",
       "{n} élément", "{n} éléments", "{n} éléments"},
      {Language::Spanish, "El del sistema", "Ahora mismo", "hace {n} min", "{d} de {month} de {y}",
       "{n} ítem", "{n} ítems", "{n} ítems"},
      {Language::Italian, "Come il sistema", "Adesso", "{n} min fa", "{d} {month} {y}",
       "{n} elemento", "{n} elementi", "{n} elementi"},
      {Language::PortugueseBrazil, "O do sistema", "Agora mesmo", "há {n} min",
       "{d} de {month} de {y}", "{n} item", "{n} itens", "{n} itens"},
      {Language::Japanese, "システムと同じ", "たった今", "{n}分前", "{y}年{m}月{d}日", "{n}項目",
       "{n}項目", "{n}項目"},
      {Language::ChineseSimplified, "跟随系统", "刚刚", "{n} 分钟前", "{y}年{m}月{d}日",
       "{n} 个项目", "{n} 个项目", "{n} 个项目"},
  };
  for (const Row& row : rows) {
    const TextTable& table = text_table(row.language);
    // A row for a language that still shows English passes without being compared, so rows can be
    // written before their table exists.
    if (!has_own_table(row.language)) continue;
    SCOPED_TRACE(name_of(row.language));
    EXPECT_EQ(table[index_of(T::SameAsSystem)], row.same_as_system);
    EXPECT_EQ(table[index_of(T::JustNow)], row.just_now);
    EXPECT_EQ(table[index_of(T::MinutesAgo)], row.minutes_ago);
    EXPECT_EQ(table[index_of(T::DateTemplate)], row.date);
    // T::NItems names only the first place of its triple; the other two are reached by adding 1
    // and 2. For Ukrainian that gives "{n} елемент", then "{n} елементи", then "{n} елементів".
    EXPECT_EQ(table[index_of(T::NItems)], row.item_one);
    EXPECT_EQ(table[index_of(T::NItems) + 1], row.item_few);
    EXPECT_EQ(table[index_of(T::NItems) + 2], row.item_many);
  }
}

}  // namespace
}  // namespace tessarine
