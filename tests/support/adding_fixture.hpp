/*
 * Extends the workspace fixture so that tests of adding can see what the workspace asked for.
 * `start` opens the workspace and connects its signals, so it comes before the action under test;
 * a test then adds content, waits for the queue to drain and reads the recorded ids, undo labels
 * or toasts.
 */
#pragma once
// A workspace with the adding operations' requests recorded, and waiting for background adds.

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "adding/add_content.hpp"
#include "support/workspace_fixture.hpp"
#include "tessarine/board/canvas_placement.hpp"
#include "workspace/add_queue.hpp"

namespace tessarine::test {

// The length is explicit because the bytes include zeros, at which a plain C string would end.
inline const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0",
                              29);

class AddingTest : public WorkspaceTest {
 protected:
  test::TempDir src;
  std::vector<std::vector<Id>> fetched;
  std::vector<Id> opened;

  app::Workspace& start() {
    app::Workspace& w = open();
    QObject::connect(&w, &app::Workspace::metadata_wanted,
                     [this](const std::vector<Id>& ids) { fetched.push_back(ids); });
    QObject::connect(&w, &app::Workspace::item_editor_requested,
                     [this](const Id& id) { opened.push_back(id); });
    // Does the placing that a board view would do; without a canvas board the request is ignored.
    QObject::connect(&w, &app::Workspace::canvas_items_to_place,
                     [&w](std::optional<Point> drop_point) {
                       if (auto board = w.canvas_board())
                         board::place_new_canvas_items(w.library(), *board, drop_point,
                                                       board::CanvasPlacementView{});
                     });
    return w;
  }

  std::filesystem::path file(const std::string& name, const std::string& content) {
    std::filesystem::path p = src.path() / name;
    fixture::write_file(p, content);
    return p;
  }

  // Every queued drop has joined the shown library.
  void wait_for_adds() {
    // qWaitFor keeps the event loop running, so queued work can finish. A timeout fails the test
    // but returns only from this helper.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ws->add_queue().busy(); }, 30000));
  }

  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const undo::UndoEntry& e : ws->history().undo_stack()) out.push_back(e.label);
    return out;
  }

  std::vector<std::string> toast_texts(app::ToastKind kind) const {
    std::vector<std::string> out;
    for (const app::ToastRecord& t : toasts())
      if (t.kind == kind) out.push_back(t.message);
    return out;
  }
};

}  // namespace tessarine::test
