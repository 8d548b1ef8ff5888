/*
 * Checks the text tables of every language for faults that a reader of a single table would easily
 * miss. Most tests walk all languages and all kTextCount entries, comparing each translation with
 * the English entry at the same index or with rules of spelling and punctuation. Others pin chosen
 * texts word for word. The small helpers pull out placeholder keys, compare endings and decode
 * UTF-8, so that the punctuation rules can look at whole characters.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "i18n/language.hpp"
#include "i18n/text_table.hpp"

using namespace tessarine::app;

namespace tessarine {
namespace {

// Every key used in a table must be listed here, so a text with a new placeholder needs its key
// added or the comparison with English fails.
const std::set<std::string> kKnownPlaceholders = {
    "n",    "key",    "keys",  "v",     "kind", "board", "detail", "when",  "code",
    "i",    "d",      "m",     "month", "y",    "what",  "path",   "error", "title",
    "name", "boards", "items", "new",   "old",  "q",     "first"};

// The "{word}" keys of a text, as a set.
std::set<std::string> placeholders_of(std::string_view text) {
  std::set<std::string> keys;
  // The search goes on one character after the opening brace, not after the closing one, so an
  // inner key is still found. In "{n {n}}" the first try yields "n {n", which is dropped for its
  // brace, and the second yields "n".
  for (std::size_t open = text.find('{'); open != std::string_view::npos;
       open = text.find('{', open + 1)) {
    const std::size_t close = text.find('}', open);
    // With no closing brace after this point, no later opening brace can have one either.
    if (close == std::string_view::npos) break;
    const std::string_view key = text.substr(open + 1, close - open - 1);
    // Empty braces are plain text, and a key used twice counts once.
    if (!key.empty() && key.find('{') == std::string_view::npos) keys.emplace(key);
  }
  return keys;
}

std::string name_of(Language language) { return std::string(language_info(language).own_name); }

TEST(TextTables, EveryEntryIsPresentAndClean) {
  for (const LanguageInfo& info : all_languages()) {
    const TextTable& table = text_table(info.language);
    for (std::size_t i = 0; i < kTextCount; ++i) {
      const std::string_view entry = table[i];
      // Adds language, index and text to any failure in this pass of the loop, since the checks
      // themselves show only the values compared.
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
    const TextTable& table = text_table(info.language);
    for (std::size_t i = 0; i < kTextCount; ++i) {
      SCOPED_TRACE(name_of(info.language) + " #" + std::to_string(i) + " \"" +
                   std::string(table[i]) + "\"");
      std::set<std::string> expected = placeholders_of(english[i]);
      // Japanese and Chinese write the month as a number: "{y}年{m}月{d}日" stands against the
      // English "{d} {month} {y}". For that one entry the expected set therefore has m in place of
      // month.
      const bool month_number =
          i == index_of(T::DateTemplate) &&
          (info.language == Language::Japanese || info.language == Language::ChineseSimplified);
      if (month_number) {
        expected.erase("month");
        expected.insert("m");
      }
      // Sets are compared, so a translation may put its placeholders in another order or repeat
      // one, but may not drop or add any.
      EXPECT_EQ(placeholders_of(table[i]), expected);
      for (const std::string& key : placeholders_of(table[i])) {
        EXPECT_TRUE(kKnownPlaceholders.count(key)) << key;
      }
    }
  }
}

TEST(TextTables, PluralTriplesHoldEachLanguagesForms) {
  for (const LanguageInfo& info : all_languages()) {
    const TextTable& table = text_table(info.language);
    // The plural texts lie in groups of three from index 237; the last group starts at 273 and
    // ends at 275, which makes 13 groups. The bounds are plain numbers, so adding or removing
    // texts before or among these groups means changing them here and in the Ukrainian test below.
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
        // Ukrainian has its own test, which asks for the opposite: its second and third places
        // must differ.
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
  for (std::size_t first = 237; first <= 273; first += 3) {
    SCOPED_TRACE("triple #" + std::to_string(first));
    // Compares the "few" and "many" places only, as in "{n} елементи" and "{n} елементів".
    EXPECT_NE(table[first + 1], table[first + 2]);
  }
}

// Pins texts whose marks are easily lost in editing, such as the ellipsis character, the curly
// quotes, "›" and "·". The comparison is exact, so rewording one of these entries means changing
// it here too.
TEST(TextTables, EnglishKeepsItsTypography) {
  const TextTable& english = text_table(Language::English);
  struct Case {
    TextId id;
    const char* text;
  };
  const Case cases[] = {
      {T::SettingsMenu, "Settings…"},
      {T::ImportBackupHint,
       "Tessarine boards and backups (.moodboard, .tessarinelib) open with File › Import or by "
       "dropping them on the window."},
      {T::DetailDeletedWhen, "{detail} · deleted {when}"},
      {T::TitleMovedToTrash, "“{title}” moved to Trash"},
      {T::NoTessarine1Library,
       "That folder has no Tessarine 1 library. Choose the folder that contains data.sqlite "
       "(usually ~/.local/share/Tessarine)."},
      {T::LibraryIsLocal, "Stored in the app's own folder on this computer."},
      {T::MenuWindow, "Window"},
      {T::ShortDec, "Dec"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(english[index_of(c.id)], c.text);
  }
}

TEST(TextTables, GivenTranslationsAsWritten) {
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
  // The loop runs over the rows and not over all_languages(), so a newly added language is checked
  // here only once it has a row.
  for (const Row& row : rows) {
    const TextTable& table = text_table(row.language);
    SCOPED_TRACE(name_of(row.language));
    EXPECT_EQ(table[index_of(T::SameAsSystem)], row.same_as_system);
    EXPECT_EQ(table[index_of(T::JustNow)], row.just_now);
    EXPECT_EQ(table[index_of(T::MinutesAgo)], row.minutes_ago);
    EXPECT_EQ(table[index_of(T::DateTemplate)], row.date);
    EXPECT_EQ(table[index_of(T::NItems)], row.item_one);
    // NItems names the first entry of its group, and the two other forms follow directly. The
    // function plural relies on the same layout when it adds the form to the index.
    EXPECT_EQ(table[index_of(T::NItems) + 1], row.item_few);
    EXPECT_EQ(table[index_of(T::NItems) + 2], row.item_many);
  }
}

bool ends_with(std::string_view text, std::string_view tail) {
  // The length is compared first because the subtraction is unsigned and would wrap round for a
  // text shorter than the tail.
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Code points of a UTF-8 text (the tables are checked to be valid text elsewhere).
std::u32string decode(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The first byte tells how many more bytes belong to the character: none below 0x80, one below
    // 0xE0, two below 0xF0, otherwise three.
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The shifted mask removes the length bits from the first byte, and each following byte adds
    // six bits. For "…", the bytes E2 80 A6, two bytes follow: E2 & 0x0F is 2, the next step makes
    // 0x80, and the last makes 0x2026.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    // The second condition keeps a text that ends in the middle of a character from being read
    // past its end.
    for (int k = 1; k <= extra && i + k < text.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

TEST(TextTables, TranslationsKeepNamesPathsAndMarks) {
  // Names, file types and paths are not translated; an ellipsis that promises a dialog stays.
  const std::string_view fixed[] = {"Tessarine",
                                    "data.sqlite",
                                    "~/.local/share/Tessarine",
                                    ".moodboard",
                                    ".tessarinelib",
                                    "Markdown",
                                    "PDF",
                                    "PNG"};
  const TextTable& english = text_table(Language::English);
  for (const LanguageInfo& info : all_languages()) {
    const TextTable& table = text_table(info.language);
    for (std::size_t i = 0; i < kTextCount; ++i) {
      SCOPED_TRACE(name_of(info.language) + " #" + std::to_string(i) + " \"" +
                   std::string(table[i]) + "\"");
      for (std::string_view name : fixed) {
        // The check runs one way: a name in the English text must be in the translation, but a
        // translation may use a name that the English text lacks.
        if (contains(english[i], name)) {
          EXPECT_TRUE(contains(table[i], name)) << name;
        }
      }
      // Only the end is compared, so the German "Einstellungen …", with a space before the mark,
      // passes as well.
      if (ends_with(english[i], "…")) {
        EXPECT_TRUE(ends_with(table[i], "…"));
      }
      if (ends_with(english[i], ".")) {
        // Japanese and Chinese close a sentence with their own full stop, so either mark is
        // accepted.
        EXPECT_TRUE(ends_with(table[i], ".") || ends_with(table[i], "。"));
      }
    }
  }
}

TEST(TextTables, PunctuationFollowsEachLanguage) {
  constexpr char32_t kNbsp = 0x00A0, kNarrowNbsp = 0x202F;
  for (const LanguageInfo& info : all_languages()) {
    const TextTable& table = text_table(info.language);
    const bool french = info.language == Language::French;
    const bool cjk =
        info.language == Language::Japanese || info.language == Language::ChineseSimplified;
    for (std::size_t i = 0; i < kTextCount; ++i) {
      SCOPED_TRACE(name_of(info.language) + " #" + std::to_string(i) + " \"" +
                   std::string(table[i]) + "\"");
      // The no-break spaces and quotation marks take several bytes in UTF-8, so neighbours can be
      // compared with a single value only after decoding.
      const std::u32string text = decode(table[i]);
      for (std::size_t k = 0; k < text.size(); ++k) {
        const char32_t c = text[k];
        // Zero means that there is no neighbour. A colon that opens a text thus fails in French,
        // which demands a no-break space before it, and passes in the other languages checked
        // here.
        const char32_t before = k > 0 ? text[k - 1] : 0;
        const char32_t after = k + 1 < text.size() ? text[k + 1] : 0;
        const bool tall_mark = c == ':' || c == ';' || c == '?' || c == '!';
        if (tall_mark && !cjk) {
          // French sets these off with a no-break space; the others attach them to the word.
          if (french) {
            // Either width of no-break space will do before these marks, while the guillemets
            // below accept only U+00A0.
            EXPECT_TRUE(before == kNbsp || before == kNarrowNbsp) << "mark at " << k;
          } else {
            EXPECT_TRUE(before != ' ' && before != kNbsp && before != kNarrowNbsp)
                << "space before mark at " << k;
          }
        }
        if (french && c == U'«') {
          EXPECT_EQ(after, kNbsp) << "at " << k;
        }
        if (french && c == U'»') {
          EXPECT_EQ(before, kNbsp) << "at " << k;
        }
        if (info.language == Language::German) {
          // German opens quotations low („) and closes them with “.
          EXPECT_NE(c, U'”') << "at " << k;
        }
        if (cjk) {
          // Full-width punctuation in running text; a Latin full stop only inside a file name.
          EXPECT_TRUE(c != ',' && c != ';' && c != '!' && c != '?' && c != ':' && c != '(' &&
                      c != ')')
              << "half-width mark at " << k;
          // The next character must be ASCII and not a space: the stop in "data.sqlite" passes
          // because "s" follows, while one at the very end fails because nothing does.
          if (c == '.') {
            EXPECT_TRUE(after != 0 && after < 0x80 && after != ' ') << "full stop at " << k;
          }
        }
        // Holds for every language, unlike the checks above; straight single quotes are allowed,
        // as in the English "app's".
        EXPECT_NE(c, '"') << "straight double quote at " << k;
      }
    }
  }
}

TEST(TextTables, EachLanguageSpeaksItsOwnWords) {
  // A table copied from another language passes every structural check; its key words do not.
  struct Row {
    Language language;
    const char* new_board;
    const char* trash;
    const char* undo;
    const char* settings_menu;
  };
  const Row rows[] = {
      {Language::English, "New Board", "Trash", "Undo", "Settings…"},
      {Language::Ukrainian, "Нова дошка", "Смітник", "Скасувати", "Налаштування…"},
      {Language::German, "Neues Board", "Papierkorb", "Rückgängig", "Einstellungen …"},
      {Language::French, "Nouveau tableau", "Corbeille", "Annuler", "Paramètres…"},
      {Language::Spanish, "Nuevo tablero", "Papelera", "Deshacer", "Ajustes…"},
      {Language::Italian, "Nuova bacheca", "Cestino", "Annulla", "Impostazioni…"},
      {Language::PortugueseBrazil, "Novo quadro", "Lixeira", "Desfazer", "Configurações…"},
      {Language::Japanese, "新規ボード", "ゴミ箱", "元に戻す", "設定…"},
      {Language::ChineseSimplified, "新建图板", "回收站", "撤销", "设置…"},
  };
  // Each row needs all four texts to match exactly, so renaming one of these commands in a table
  // means changing its row as well.
  for (const Row& row : rows) {
    const TextTable& table = text_table(row.language);
    SCOPED_TRACE(name_of(row.language));
    EXPECT_EQ(table[index_of(T::NewBoard)], row.new_board);
    EXPECT_EQ(table[index_of(T::Trash)], row.trash);
    EXPECT_EQ(table[index_of(T::Undo)], row.undo);
    EXPECT_EQ(table[index_of(T::SettingsMenu)], row.settings_menu);
  }
}

TEST(TextTables, NameNoMacOnlyProgramsOrKeys) {
  // On Linux these do not exist; the texts say what is true there (a synced folder, the file
  // manager, the default app, Ctrl, the data folder under ~/.local/share).
  const std::string_view mac_only[] = {"iCloud",
                                       "Finder",
                                       "访达",
                                       "Quick Look",
                                       " Dock",
                                       "⌘",
                                       "⌥",
                                       "dans Aperçu",
                                       "“预览”",
                                       "Vista Previa",
                                       "Pré-Visualização",
                                       "Library/Application Support"};
  for (const LanguageInfo& info : all_languages()) {
    const TextTable& table = text_table(info.language);
    for (std::size_t i = 0; i < kTextCount; ++i) {
      // A case-sensitive search for part of a text, run with the whole list over each table, so a
      // Chinese or French phrase is looked for in the others too. " Dock" begins with a space and
      // so matches only after one.
      for (std::string_view name : mac_only) {
        EXPECT_FALSE(contains(table[i], name))
            << name_of(info.language) << " #" << i << " \"" << table[i] << "\"";
      }
    }
  }
}

}  // namespace
}  // namespace tessarine
