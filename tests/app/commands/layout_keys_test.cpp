// Shortcuts on national keyboard layouts: key events shaped as Qt delivers them on X11 (the
// layout's symbol as key and text, the X keycode as native scan code), made from the real XKB
// layouts, reach the binding written in US key names.

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "commands/default_bindings.hpp"
#include "commands/dispatcher.hpp"
#include "commands/key_context.hpp"
#include "commands/key_event.hpp"
#include "key_window.hpp"
#include "support/qt_app.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

// X keycodes of the keys used below (evdev code + 8), named by their US symbol.
constexpr quint32 kKey1 = 10, kKey2 = 11, kKey7 = 16, kKey8 = 17, kKey9 = 18, kKeyMinus = 20,
                  kKeyEqual = 21, kKeyE = 26, kKeyY = 29, kKeyA = 38, kKeyZ = 52;

// One XKB layout, compiled from the system's keyboard data as the X server would.
class Layout {
 public:
  explicit Layout(const char* name) {
    context_ = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    const xkb_rule_names names{"evdev", "pc105", name, "", nullptr};
    keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  }
  ~Layout() {
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
  }
  bool ok() const { return keymap_ != nullptr; }

  // The key event Qt makes of `keycode` pressed with `mods` on this layout.
  std::unique_ptr<QKeyEvent> press(quint32 keycode, Qt::KeyboardModifiers mods) const {
    const xkb_keysym_t* syms = nullptr;
    const xkb_level_index_t level = (mods & Qt::ShiftModifier) ? 1 : 0;
    int n = xkb_keymap_key_get_syms_by_level(keymap_, keycode, 0, level, &syms);
    char32_t c = n == 1 ? xkb_keysym_to_utf32(syms[0]) : 0;
    QString text = c ? QString::fromUcs4(&c, 1) : QString();
    int key = text.isEmpty() ? 0 : static_cast<int>(text.toUpper().toUcs4().value(0));
    return std::make_unique<QKeyEvent>(QEvent::KeyPress, key, mods, keycode, 0, 0, text);
  }

 private:
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
};

// The main window's key contexts with every command handled at the root, where the main window
// handles the workspace's commands.
struct Window : test::KeyWindow {
  Window() {
    for (const auto& record : command_catalogue()) handle(root.get(), record.command);
    show();
  }
};

}  // namespace

TEST(LayoutKeys, BindingsReachedOnEveryLayout) {
  Window w;
  constexpr auto ctrl = Qt::ControlModifier;
  const auto ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
  struct Case {
    const char* layout;
    quint32 keycode;
    Qt::KeyboardModifiers mods;
    bool in_note;
    std::vector<Command> expected;
  } cases[] = {
      // US: a shifted symbol reaches both its own binding and the key's.
      {"us", kKey8, ctrl_shift, true, {Command::FormatBullets}},
      {"us", kKeyEqual, ctrl_shift, false, {Command::ZoomIn}},
      {"us", kKey1, ctrl, false, {Command::ShowBoards}},
      // AZERTY: the digit row types "&", "é" without Shift.
      {"fr", kKey1, ctrl, false, {Command::ShowBoards}},
      {"fr", kKey2, ctrl, false, {Command::ShowAllItems}},
      {"fr", kKey8, ctrl_shift, true, {Command::FormatBullets}},
      // The US "a" key types "q" on AZERTY: the layout's own letter wins.
      {"fr", kKeyA, ctrl, false, {Command::Quit}},
      // QWERTZ: Shift+8, 7, 9 type "(", "/", ")".
      {"de", kKey8, ctrl_shift, true, {Command::FormatBullets}},
      {"de", kKey7, ctrl_shift, true, {Command::FormatNumbers}},
      {"de", kKey9, ctrl_shift, true, {Command::FormatChecklist}},
      // The layout's own symbol comes first: the key in the US "y" place types "z" on QWERTZ.
      {"de", kKeyY, ctrl, false, {Command::UndoChange}},
      // Ukrainian: Cyrillic letters find their binding by position.
      {"ua", kKeyE, ctrl, false, {Command::ExportBoard}},
      {"ua", kKeyZ, ctrl, false, {Command::UndoChange}},
      {"ua", kKeyZ, ctrl_shift, false, {Command::RedoChange}},
      // Japanese: "^" sits where US has "=", "(" on Shift+8.
      {"jp", kKeyEqual, ctrl, false, {Command::ZoomIn}},
      {"jp", kKeyMinus, ctrl, false, {Command::ZoomOut}},
      {"jp", kKey8, ctrl_shift, true, {Command::FormatBullets}},
  };
  for (const auto& c : cases) {
    Layout layout(c.layout);
    ASSERT_TRUE(layout.ok()) << c.layout;
    QWidget* target = c.in_note ? static_cast<QWidget*>(w.note) : w.grid;
    target->setFocus();
    QApplication::processEvents();
    w.ran.clear();
    auto event = layout.press(c.keycode, c.mods);
    QApplication::sendEvent(target, event.get());
    EXPECT_EQ(w.ran, c.expected) << c.layout << " keycode " << c.keycode << " symbol "
                                 << event->text().toStdString();
  }
}

TEST(LayoutKeys, OwnSymbolFirstThenUsPosition) {
  Layout de("de");
  ASSERT_TRUE(de.ok());
  auto event = de.press(kKey8, Qt::ControlModifier | Qt::ShiftModifier);
  auto strokes = keystrokes_from_event(*event);
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_EQ(keystroke_text(strokes[0]), "cmd-(");
  EXPECT_EQ(keystroke_text(strokes[1]), "shift-cmd-8");

  // Without a scan code (a synthetic event) the US key that types the symbol stands in.
  auto synthetic = keystrokes_from_key(Qt::Key_Asterisk, Qt::ControlModifier | Qt::ShiftModifier,
                                       QStringLiteral("*"));
  ASSERT_EQ(synthetic.size(), 2u);
  EXPECT_EQ(keystroke_text(synthetic[1]), "shift-cmd-8");

  // Named keys and letters on a Latin layout stand for themselves only.
  EXPECT_EQ(keystrokes_from_key(Qt::Key_Backspace, Qt::ControlModifier, {}, 22).size(), 1u);
  Layout us("us");
  auto z = keystrokes_from_event(*us.press(kKeyZ, Qt::ControlModifier | Qt::ShiftModifier));
  ASSERT_EQ(z.size(), 1u);
  EXPECT_EQ(keystroke_text(z[0]), "shift-cmd-z");
}
