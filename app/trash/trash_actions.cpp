/*
 * Wraps each trash edit in a history step under one shared label, so the edits reach the library
 * through the workspace's history. The step's result is discarded, and callers learn nothing of
 * the outcome.
 */
#include "trash/trash_actions.hpp"

#include "i18n/i18n.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/edits/trash_edits.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

void on_trash_restore_board(Workspace& workspace, const Id& board) {
  (void)workspace.history().step(std::string(ui_text(TextId::LabelChange)),
                                 [&] { return restore_board(workspace.library(), board); });
}

void on_trash_restore_item(Workspace& workspace, const Id& item) {
  (void)workspace.history().step(std::string(ui_text(TextId::LabelChange)),
                                 [&] { return restore_item(workspace.library(), item); });
}

void on_trash_purge_board(Workspace& workspace, const Id& board) {
  (void)workspace.history().step(std::string(ui_text(TextId::LabelChange)),
                                 [&] { return purge_board(workspace.library(), board); });
}

void on_trash_purge_item(Workspace& workspace, const Id& item) {
  (void)workspace.history().step(std::string(ui_text(TextId::LabelChange)), [&]() -> Status {
    purge_item(workspace.library(), item);
    return {};
  });
}

// The call inside takes the library, so it picks the other overload and does not recurse.
void empty_trash(Workspace& workspace) {
  (void)workspace.history().step(std::string(ui_text(TextId::LabelChange)),
                                 [&] { return empty_trash(workspace.library()); });
}

}  // namespace tessarine
