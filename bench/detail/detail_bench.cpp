// The detail view on the main thread, in the whole window with the application's key dispatch:
// opening an item of a library of 100,000 items (closing the one open before, building the
// view, placing it over the board views, its first render and paint; target under 30 ms), and,
// in a note of 100 KB, one typed keystroke and one formatting command with the repaint that
// follows each (target under 4 ms). The window is let settle before the keys: the thumbnails
// and colours of a library just opened come back to the main thread for a while, and their
// refreshes are not what a keystroke costs (each iteration counts the refreshes that ran in it).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextCursor>
#include <memory>

#include "commands/default_bindings.hpp"
#include "commands/dispatcher.hpp"
#include "detail/editor_text.hpp"
#include "detail/item_detail_view.hpp"
#include "detail/open_item_editor.hpp"
#include "ui/entity.hpp"
#include "window_scene.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

struct Scene : bench::WindowScene {
  Keymap keymap;
  std::unique_ptr<Dispatcher> dispatcher;
  size_t refreshes = 0;

  explicit Scene(size_t items) : WindowScene(items) {
    QObject::connect(ws, &Entity::refreshed, ws, [this] { ++refreshes; });
    keymap.add(input_key_bindings());
    keymap.add(app_key_bindings());
    dispatcher = std::make_unique<Dispatcher>(keymap);
    dispatcher->install();
    window->activateWindow();
    show(board::MainView::all_items());
  }

  ItemDetailView* open(const Id& id) {
    open_item_editor(*ws, *dispatcher, id);
    QApplication::processEvents();  // the refresh places and renders it; then it is painted
    return static_cast<ItemDetailView*>(ws->detail());
  }

  // A note of about 100 KB of Markdown, opened in the editor with the caret at its end.
  ItemDetailView* open_long_note() {
    std::string text;
    while (text.size() < 100'000) {
      text += "Some **words** of a long note, with a [link](https://example.com) and `code`.\n";
    }
    const Id board = ws->library().boards.begin()->first;
    Item note = Item::create(board, ItemKind::Note);
    note.text = std::move(text);
    const Id id = note.id;
    ws->library().items.insert_or_assign(id, Cow<Item>(std::move(note)));
    ItemDetailView* view = open(id);
    view->edit_note();
    view->note_input()->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    settle();
    return view;
  }

  // Until the window has not refreshed for half a second (at most 30 s).
  void settle() {
    QElapsedTimer total;
    total.start();
    QElapsedTimer quiet;
    quiet.start();
    QObject guard;
    QObject::connect(ws, &Entity::refreshed, &guard, [&quiet] { quiet.restart(); });
    while (quiet.elapsed() < 500 && total.elapsed() < 30'000)
      QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
};

void BM_OpenItem(benchmark::State& state) {
  Scene scene(size_t(state.range(0)));
  const board::JustifiedLayout* list = scene.ws->shown_list();
  if (!list || list->ids.size() < 2) {
    state.SkipWithError("no laid-out list");
    return;
  }
  const std::vector<Id> ids(list->ids.begin(), list->ids.begin() + 2);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.open(ids[i++ % 2]));
    state.PauseTiming();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed view goes
    state.ResumeTiming();
  }
  state.counters["items"] = double(scene.ws->library().items.size());
}

// Keys go through the application's key dispatch to the focused editor, as typed keys do.
void type_key(QWidget* editor, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(editor, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(editor, &release);
  QApplication::processEvents();  // the repaint
}

void BM_KeystrokeInLongNote(benchmark::State& state) {
  Scene scene(1'000);
  ItemDetailView* view = scene.open_long_note();
  QWidget* editor = view->note_input();
  editor->setFocus();
  scene.refreshes = 0;
  for (auto _ : state) type_key(editor, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  state.counters["note_bytes"] = double(view->note_input()->document()->characterCount());
  state.counters["refreshes"] =
      benchmark::Counter(double(scene.refreshes), benchmark::Counter::kAvgIterations);
}

void BM_FormatInLongNote(benchmark::State& state) {
  Scene scene(1'000);
  ItemDetailView* view = scene.open_long_note();
  QWidget* editor = view->note_input();
  editor->setFocus();
  // The last line selected, then Ctrl+B in turns: bold on, bold off.
  QTextCursor cursor = view->note_input()->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.movePosition(QTextCursor::PreviousBlock);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  view->note_input()->setTextCursor(cursor);
  scene.refreshes = 0;
  for (auto _ : state) type_key(editor, Qt::Key_B, Qt::ControlModifier, QString());
  state.counters["refreshes"] =
      benchmark::Counter(double(scene.refreshes), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_OpenItem)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeInLongNote)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatInLongNote)->Unit(benchmark::kMicrosecond);
