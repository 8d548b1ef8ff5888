/*
 * Checks small interface parts without a workspace: the look and stacking of toasts, the context
 * menu of text fields, tooltips, refreshes of entities and results of background work. The last
 * two depend on the event loop. Entity::notify only marks the entity dirty and leaves the refresh
 * to a later turn, and run_in_background delivers its result on the main thread if the owner still
 * lives. Those tests therefore let events run before they look at the outcome.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QThreadPool>

#include "blocks/page_heading.hpp"
#include "i18n/i18n.hpp"
#include "support/eventually.hpp"
#include "support/qt_app.hpp"
#include "theme/kit_theme.hpp"
#include "toasts/toast_overlay.hpp"
#include "toasts/toast_style.hpp"
#include "ui/background.hpp"
#include "ui/entity.hpp"

using namespace tessarine;
using namespace tessarine::app;

TEST(Toasts, KindsIconsAndColours) {
  struct Case {
    ToastKind kind;
    const char* icon;
  } cases[] = {{ToastKind::Info, "circle-check"},
               {ToastKind::Warning, "triangle-alert"},
               {ToastKind::Error, "circle-x"}};
  for (const auto& c : cases) EXPECT_EQ(toast_icon_name(c.kind), c.icon);
  for (ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
    KitTheme theme = base_kit_theme(mode);
    write_palette(theme, palette_for(mode));
    EXPECT_EQ(toast_icon_color(ToastKind::Error, theme), palette_for(mode).q(PaletteRole::Danger));
    // Compared with a fresh base theme, not the one written to above: the palette decides the
    // Error colour but must leave those of Info and Warning alone.
    EXPECT_EQ(toast_icon_color(ToastKind::Info, theme), to_qcolor(base_kit_theme(mode).success));
    EXPECT_EQ(toast_icon_color(ToastKind::Warning, theme), to_qcolor(base_kit_theme(mode).warning));
  }
  std::string owned = "copied";
  Toast t = toast_from_str(ToastKind::Info, owned);
  // Changing the source afterwards shows that the toast holds its own copy of the text.
  owned[0] = 'X';
  EXPECT_EQ(t.record->message, "copied");
}

TEST(Toasts, StackNewestFirstLogAndGoAway) {
  test::qt_app();
  QMainWindow window;
  window.resize(800, 600);
  window.show();
  // The window is the parent and deletes the overlay.
  ToastOverlay* overlay = new ToastOverlay(&window);
  overlay->push(toast(ToastKind::Info, "first"));
  overlay->push(toast(ToastKind::Error, "<b>second</b>"));
  ASSERT_EQ(overlay->log().size(), 2u);
  EXPECT_EQ(overlay->log()[1].message, "<b>second</b>");
  EXPECT_EQ(overlay->log()[1].kind, ToastKind::Error);
  auto shown = overlay->shown();
  ASSERT_EQ(shown.size(), 2u);
  // A smaller y is higher up, so shown() begins with the newest toast.
  EXPECT_LT(shown[0]->y(), shown[1]->y()) << "newest on top";
  EXPECT_EQ(shown[0]->findChild<QLabel*>("toast-message")->accessibleName(), "<b>second</b>");
  // At the window's top right.
  EXPECT_EQ(overlay->geometry().right(), window.width() - toast_style::kMargin - 1);

  // With the two from above, this pushes five more than may be shown; the log still keeps them
  // all.
  for (int i = 0; i < ToastOverlay::kMaxShown + 3; ++i)
    overlay->push(toast(ToastKind::Warning, "w"));
  EXPECT_LE(overlay->shown().size(), static_cast<size_t>(ToastOverlay::kMaxShown));
  EXPECT_EQ(overlay->log().size(), 2u + ToastOverlay::kMaxShown + 3);

  // Clicking a toast dismisses it.
  QWidget* top = overlay->shown().front();
  QTest::mouseClick(top, Qt::LeftButton);
  // Gives the event loop time to take the clicked toast away.
  QTest::qWait(10);
  // Exactly one fewer: toasts pushed out earlier do not come back to fill the gap.
  EXPECT_EQ(overlay->shown().size(), static_cast<size_t>(ToastOverlay::kMaxShown - 1));
}

TEST(Blocks, InputContextMenuEnabling) {
  // Read down the rows, the third result follows the first flag and the fourth is on throughout.
  // The second result needs the second flag without the third, and the first result needs the
  // first flag as well. So {false, true, false} leaves the second and fourth on.
  struct Case {
    InputMenuState state;
    InputMenuEnabling expected;
  } cases[] = {
      {{true, false, false}, {false, false, true, true}},
      {{true, true, false}, {true, true, true, true}},
      {{false, true, false}, {false, true, false, true}},
      {{true, true, true}, {false, false, true, true}},
      {{false, false, true}, {false, false, false, true}},
  };
  for (const auto& c : cases) EXPECT_EQ(input_menu_enabling(c.state), c.expected);

  test::qt_app();
  // The entries are compared by their English texts, so the language is fixed before the menu is
  // built.
  app::internal::store_current_language(Language::English);
  // The fourth row in a real menu: all the text is selected, yet the first two entries stay off
  // while the third is on.
  QLineEdit password;
  password.setEchoMode(QLineEdit::Password);
  password.setText("secret");
  password.selectAll();
  QMenu menu;
  input_context_menu(&menu, &password);
  auto actions = menu.actions();
  ASSERT_EQ(actions.size(), 5);
  EXPECT_EQ(actions[0]->text(), "Cut");
  EXPECT_FALSE(actions[0]->isEnabled());
  EXPECT_FALSE(actions[1]->isEnabled());
  EXPECT_TRUE(actions[2]->isEnabled());
  EXPECT_TRUE(actions[3]->isSeparator());
  EXPECT_EQ(actions[4]->text(), "Select All");

  QLineEdit plain;
  plain.setText("abc");
  plain.selectAll();
  QMenu menu2;
  input_context_menu(&menu2, &plain);
  menu2.actions()[0]->trigger();
  EXPECT_EQ(plain.text(), "");
}

TEST(Blocks, TooltipsAreShownAsWritten) {
  test::qt_app();
  QWidget w;
  set_text_tooltip(&w, "Bold <b> (Ctrl+B)");
  // Qt may take a tooltip for rich text; escaped, the "<b>" appears as characters and does not
  // turn the text bold.
  EXPECT_TRUE(w.toolTip().contains("&lt;b&gt;"));
}

using tessarine::testing_support::eventually;

namespace {
// Counts its refreshes, so that merged notifications can be told from separate ones.
class Counter : public Entity {
 public:
  int refreshes = 0;

 protected:
  void refresh() override { ++refreshes; }
};
}  // namespace

TEST(Entities, ManyNotifiesGiveOneRefreshPerTurn) {
  test::qt_app();
  Counter counter;
  int synced = 0;
  QObject::connect(&counter, &Entity::refreshed, [&] { ++synced; });
  counter.notify();
  counter.notify();
  counter.notify();
  // Three notifications so far and no refresh yet; it waits for the event loop.
  EXPECT_TRUE(counter.dirty());
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.refreshes, 1);
  EXPECT_EQ(synced, 1);
  // The refresh must have cleared the dirty mark, or this notification would not lead to a second
  // one.
  counter.notify();
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.refreshes, 2);
}

TEST(Background, ResultsReachTheMainThreadUnlessTheOwnerIsGone) {
  test::qt_app();
  auto owner = std::make_unique<QObject>();
  int got = 0;
  run_in_background<int>(
      owner.get(), [] { return 42; }, [&](int v) { got = v; });
  EXPECT_TRUE(eventually([&] { return got == 42; })) << got;

  auto closed = std::make_unique<QObject>();
  bool called = false;
  // Atomic because the worker thread reads it while this thread sets it.
  std::atomic<bool> release{false};
  run_in_background<int>(
      closed.get(),
      [&] {
        while (!release) QThread::msleep(1);
        return 1;
      },
      [&](int) { called = true; });
  // The owner goes while the work is still held back, so no result can exist before then.
  // Releasing first would leave the order to chance.
  closed.reset();
  release = true;
  // The worker must be done before events run, or an unset flag could just mean that the result
  // was late. It also uses this function's locals by reference.
  background_pool().waitForDone(5000);
  QCoreApplication::processEvents();
  EXPECT_FALSE(called);
}
