/*
 * Checks the path from a key press to a command without any widgets: the catalogue maps names to
 * commands and back, the parser turns text such as "cmd-e" into a keystroke, and the keymap ranks
 * the bindings that match a keystroke in a given context path. Depth in the path decides first,
 * and the order of adding breaks ties, which is why the positions in the default table are tested
 * too. A match may also carry no command, which means that the focused text input keeps the key.
 */
#include <gtest/gtest.h>

#include <set>

#include "commands/command.hpp"
#include "commands/default_bindings.hpp"
#include "commands/keymap.hpp"
#include "commands/keystroke.hpp"

using namespace tessarine;
using namespace tessarine::app;

TEST(Commands, CatalogueNamesEachCommandOnceAndBuildsIgnoringParameters) {
  const auto& catalogue = command_catalogue();
  // Fatal, so the checks below run on a catalogue of the expected size. Adding a command means
  // changing this number and the one at the end of the test.
  ASSERT_EQ(catalogue.size(), 54u);
  std::set<std::string_view> names;
  for (const auto& record : catalogue) {
    // The prefix is 11 characters long: nine letters and two colons.
    EXPECT_EQ(record.name.substr(0, 11), "tessarine::") << record.name;
    EXPECT_EQ(command_name(record.command), record.name);
    names.insert(record.name);
    // Parameters are accepted and ignored: the result equals the one built from the name alone.
    EXPECT_EQ(build_command(record.name, std::string_view("{\"x\": 1}")), record.command);
    EXPECT_EQ(build_command(record.name), record.command);
  }
  // A set drops duplicates, so 54 names from 54 records means that none occurs twice.
  EXPECT_EQ(names.size(), 54u);
  EXPECT_EQ(build_command("tessarine::NoSuch"), std::nullopt);
  EXPECT_EQ(build_command("input::Undo"), std::nullopt) << "the kit's commands are not catalogued";
  EXPECT_EQ(command_name(Command::ImportTessarine1), "tessarine::ImportTessarine1");
}

TEST(Keystroke, ParsesTheBindingNotation) {
  struct Case {
    const char* text;
    uint8_t mods;
    const char* key;
  } cases[] = {
      {"cmd-q", kModCmd, "q"},
      {"alt-cmd-h", kModAlt | kModCmd, "h"},
      {"shift-cmd-8", kModShift | kModCmd, "8"},
      {"cmd--", kModCmd, "-"},
      {"cmd-+", kModCmd, "+"},
      {"cmd-=", kModCmd, "="},
      {"cmd-,", kModCmd, ","},
      {"backspace", 0, "backspace"},
      {"cmd-backspace", kModCmd, "backspace"},
      {"ctrl-fn-F12", kModCtrl | kModFn, "f12"},
      {"-", 0, "-"},
  };
  // Dashes separate the parts, yet a dash can also be the key: "cmd--" is Cmd with "-", and "-"
  // alone is a key without modifiers. Key names come out in lower case, so "F12" becomes "f12".
  for (const auto& c : cases) {
    auto k = parse_keystroke(c.text);
    ASSERT_TRUE(k) << c.text;
    EXPECT_EQ(k->modifiers, c.mods) << c.text;
    EXPECT_EQ(k->key, c.key) << c.text;
  }
  // Rejected are an empty text, modifiers with no key after them and an unknown modifier.
  for (const char* bad : {"", "cmd-", "hyper-x", "shift-"}) {
    EXPECT_FALSE(parse_keystroke(bad)) << bad;
  }
  // Modifiers are written in a fixed order whatever order they were typed in, so equal keystrokes
  // give equal text.
  EXPECT_EQ(keystroke_text(*parse_keystroke("cmd-shift-alt-e")), "alt-shift-cmd-e");
}

TEST(DefaultBindings, AreTheFiftyOneInOrder) {
  auto bindings = app_key_bindings();
  ASSERT_EQ(bindings.size(), 51u);
  struct Row {
    size_t index;
    const char* keys;
    Command command;
    const char* context;
  } rows[] = {
      {0, "cmd-q", Command::Quit, ""},
      {3, "cmd-,", Command::Settings, ""},
      {11, "cmd-e", Command::ExportBoard, "Workspace"},
      {17, "cmd-=", Command::ZoomIn, "Workspace"},
      {18, "cmd-+", Command::ZoomIn, "Workspace"},
      {19, "cmd--", Command::ZoomOut, "Workspace"},
      {22, "cmd-z", Command::UndoChange, "Grid"},
      {31, "cmd-e", Command::FormatCode, "NoteEditor"},
      {36, "shift-cmd-8", Command::FormatBullets, "NoteEditor"},
      {37, "shift-cmd-7", Command::FormatNumbers, "NoteEditor"},
      {38, "shift-cmd-9", Command::FormatChecklist, "NoteEditor"},
      {41, "backspace", Command::DeleteSelection, "Grid"},
      {47, "escape", Command::Escape, "Detail"},
      {50, "cmd-backspace", Command::DeleteSelection, "Detail"},
  };
  // Samples the table by index. Inserting a binding shifts every later row, so the indexes here
  // must then move with it.
  for (const auto& r : rows) {
    EXPECT_EQ(bindings[r.index].keystroke, *parse_keystroke(r.keys)) << r.index;
    EXPECT_EQ(bindings[r.index].command, r.command) << r.index;
    EXPECT_EQ(bindings[r.index].context, r.context) << r.index;
  }
  // No keystroke for the menu-only commands.
  Keymap keymap;
  keymap.add(app_key_bindings());
  for (Command c : {Command::ShowAll, Command::Help, Command::About, Command::Zoom,
                    Command::ExportSheetPng, Command::RenameBoard}) {
    EXPECT_TRUE(keymap.bindings_for(c).empty()) << command_name(c);
  }
  // Backspace, Delete and Cmd-Backspace reach it from the grid, and Cmd-Backspace from the detail
  // view.
  EXPECT_EQ(keymap.bindings_for(Command::DeleteSelection).size(), 4u);
}

namespace {
// Takes the first match, since matches come best first. No match and a match without a command
// both give nullopt here, so use it only where a command is expected.
std::optional<Command> winner(const Keymap& keymap, const char* keys, const ContextPath& path) {
  auto matches = keymap.match({*parse_keystroke(keys)}, path);
  if (matches.empty()) return std::nullopt;
  return matches.front()->command;
}
}  // namespace

TEST(Keymap, DeepestContextThenLaterBindingWins) {
  Keymap keymap;
  // The kit's bindings go in first, so at equal depth the application's would win.
  keymap.add(input_key_bindings());
  keymap.add(app_key_bindings());
  // Paths run from the outermost element to the focused one. Each entry holds that element's
  // context names, and an empty entry is an element without any.
  const ContextPath grid = {{"Workspace"}, {}, {"Grid"}};
  // The text input lies deepest, so its own keys, such as Cmd-Z, beat those of the views around
  // it. Cmd-E is not among them and falls to the note editor, which in turn beats the workspace's
  // export.
  const ContextPath note = {{"Workspace"}, {"Detail"}, {"Detail", "NoteEditor"}, {"TextInput"}};
  const ContextPath detail = {{"Workspace"}, {"Detail"}};
  const ContextPath detail_field = {{"Workspace"}, {"Detail"}, {"TextInput"}};
  const ContextPath search_field = {{"Workspace"}, {"TextInput"}};
  const ContextPath none = {{}};
  const std::optional<Command> native;  // the focused input keeps the key
  struct Case {
    const char* keys;
    const ContextPath* path;
    std::optional<Command> expected;
  } cases[] = {
      {"cmd-e", &note, Command::FormatCode},
      {"cmd-e", &grid, Command::ExportBoard},
      {"cmd-e", &detail, Command::ExportBoard},
      {"shift-cmd-8", &note, Command::FormatBullets},
      {"cmd-=", &grid, Command::ZoomIn},
      {"cmd-+", &grid, Command::ZoomIn},
      {"cmd--", &grid, Command::ZoomOut},
      {"backspace", &grid, Command::DeleteSelection},
      {"delete", &grid, Command::DeleteSelection},
      {"cmd-backspace", &grid, Command::DeleteSelection},
      {"cmd-backspace", &detail, Command::DeleteSelection},
      {"cmd-z", &grid, Command::UndoChange},
      {"cmd-z", &detail, Command::UndoChange},
      {"cmd-z", &note, native},
      {"cmd-c", &note, native},
      {"cmd-b", &note, Command::FormatBold},
      {"cmd-c", &detail_field, native},
      {"right", &detail_field, native},
      {"right", &detail, Command::NextItem},
      {"space", &search_field, native},
      {"escape", &detail_field, Command::Escape},
      {"cmd-q", &none, Command::Quit},
      {"cmd-q", &note, Command::Quit},
  };
  for (const auto& c : cases) {
    auto matches = keymap.match({*parse_keystroke(c.keys)}, *c.path);
    // Must come before the comparison: it tells a key that the input keeps, which is a match
    // without a command, from a key that nothing matches.
    ASSERT_FALSE(matches.empty()) << c.keys;
    EXPECT_EQ(matches.front()->command, c.expected) << c.keys;
  }
  // Keys with no binding where they are pressed.
  for (const char* keys : {"backspace", "delete"}) {
    EXPECT_TRUE(keymap.match({*parse_keystroke(keys)}, detail).empty()) << keys;
  }
  // Both bindings of Cmd-E need a context, Workspace or NoteEditor, and this path has neither.
  // Cmd-Q matched the same path above because its context is empty.
  EXPECT_TRUE(keymap.match({*parse_keystroke("cmd-e")}, none).empty());

  // At equal depth the binding added later wins.
  Keymap later;
  later.add({{*parse_keystroke("cmd-j"), Command::ZoomIn, "A"}});
  later.add({{*parse_keystroke("cmd-j"), Command::ZoomOut, "B"}});
  EXPECT_EQ(winner(later, "cmd-j", {{"A", "B"}}), Command::ZoomOut);
  // A is now the deeper element, so its binding wins although it was added first: depth outranks
  // order.
  EXPECT_EQ(winner(later, "cmd-j", {{"B"}, {"A"}}), Command::ZoomIn);
}
