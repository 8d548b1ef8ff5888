// A main window that edits its library as fast as it can, the way the window's commands do:
// boards and notes added, titles edited in the detail view, items trashed and purged, tags
// toggled, steps undone and redone, canvas views changed, the periodic pass run often. It prints
// "ready" once the window is built and runs until it is killed.

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <random>

#include "main_window/build_main_window.hpp"
#include "tessarine/base/clock.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/files.hpp"
#include "workspace/workspace.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

template <typename Map>
std::optional<Id> pick(const Map& map, std::mt19937& rng) {
  if (map.empty()) return std::nullopt;
  size_t n = std::uniform_int_distribution<size_t>(0, map.size() - 1)(rng);
  auto it = map.begin();
  while (n-- > 0) ++it;
  return it->first;
}

// A change of the library's records, made inside one undoable step.
void change_records(Library& lib, int what, const std::optional<Id>& board,
                    const std::optional<Id>& item, std::mt19937& rng) {
  switch (what) {
    case 0:
      (void)edits::create_board(lib, "Board " + std::to_string(rng() % 1000));
      break;
    case 1:
    case 2:
      if (board) {
        Item note = Item::create(*board, ItemKind::Note);
        note.title = "Note " + std::to_string(rng() % 100000);
        note.text = std::string(rng() % 2000, 'x');
        (void)edits::add_item(lib, note, std::nullopt);
      }
      break;
    case 4:
      if (item) {
        Item it = *lib.item(*item);
        it.deletedAt = now_ms() - (rng() % 2 ? 0 : 40LL * 24 * 3600 * 1000);
        if (store::save_item(lib, it)) lib.items.insert_or_assign(it.id, Cow<Item>(it));
      }
      break;
    case 5:
      if (item && lib.item(*item)->in_trash()) edits::purge_item(lib, *item);
      break;
    case 6:
      if (item) {
        if (auto tag = edits::ensure_tag(lib, lib.item(*item)->board,
                                         "tag " + std::to_string(rng() % 3))) {
          (void)edits::toggle_tag(lib, {*item}, *tag);
        }
      }
      break;
    default:
      break;
  }
}

void one_edit(Workspace& ws, std::mt19937& rng) {
  Library& lib = ws.library();
  const int what = std::uniform_int_distribution<int>(0, 9)(rng);
  std::optional<Id> board = pick(lib.boards, rng);
  std::optional<Id> item = pick(lib.items, rng);
  switch (what) {
    case 3:
      if (item) {
        const Item& it = *lib.item(*item);
        (void)ws.save_item_edits(detail::DetailEdits{
            *item, "Edited " + std::to_string(rng() % 1000), it.url, it.brief + "b", it.text});
      }
      return;
    case 7:
      ws.undo_change();
      return;
    case 8:
      ws.redo_change();
      return;
    case 9:
      if (board) {
        ws.open_library().change_prefs_later([&](Prefs& prefs) {
          prefs.canvasViews[*board] = board::View{float(rng() % 500), float(rng() % 500), 1.0f};
        });
      }
      return;
    default:
      break;
  }
  (void)ws.history().step("Change", [&] {
    change_records(lib, what, board, item, rng);
    return Status();
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.resize(800, 600);
  window.show();
  Workspace* ws = build_main_window(&window, nullptr, std::chrono::steady_clock::now());
  std::mt19937 rng(std::random_device{}());
  QTimer edits;
  int round = 0;
  QObject::connect(&edits, &QTimer::timeout, [&] {
    for (int i = 0; i < 4; ++i) one_edit(*ws, rng);
    // The periodic pass far more often than its period, so that kills land in its writes too.
    if (++round % 10 == 0) {
      ws->changes().backdate_last_change(
          std::chrono::seconds(3));  // as if the library had been quiet
      workspace_tick(*ws);
    }
  });
  edits.start(1);
  std::puts("ready");
  std::fflush(stdout);
  return app.exec();
}
