/*
 * Fills a popup menu for one clicked item or for the selection around it. build_item_menu settles
 * the selection first, takes copies of the selected ids and of the clicked item, and passes them
 * to fill_single, fill_tags and fill_move, which add their entries mostly through MenuFiller. An
 * entry runs after the builder has returned, when the library may have changed, so entries keep
 * ids and strings by value and look things up again when triggered. The work itself lies in the
 * item commands, the edits and the dialogs.
 */
#include "items/item_menu.hpp"

#include <QMenu>
#include <QPointer>
#include <algorithm>

#include "board/board_dialogs.hpp"
#include "i18n/current_language.hpp"
#include "i18n/plural.hpp"
#include "i18n/text_id.hpp"
#include "items/item_commands.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/query/query.hpp"
#include "ui/plain_text.hpp"
#include "workspace/link_previews.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString qtext(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool carries(const Item& item, const Id& tag) {
  return std::find(item.tagIds.begin(), item.tagIds.end(), tag) != item.tagIds.end();
}

// Every action first makes sure the workspace is still there.
class MenuFiller {
 public:
  MenuFiller(Workspace& ws, QMenu* menu) : guard_(&ws), menu_(menu) {}

  QAction* add(QMenu* into, const QString& label, std::function<void(Workspace&)> body) {
    // A local copy for the lambda to hold: capturing `this` would leave it with a dangling
    // pointer, as the filler is a local of build_item_menu and is gone before an entry is
    // triggered.
    QPointer<Workspace> guard = guard_;
    return into->addAction(label, [guard, body = std::move(body)] {
      if (guard) body(*guard);
    });
  }
  QAction* add(QMenu* into, std::string_view label, std::function<void(Workspace&)> body) {
    return add(into, qtext(label), std::move(body));
  }
  QAction* add(std::string_view label, std::function<void(Workspace&)> body) {
    return add(menu_, label, std::move(body));
  }
  // The mark shows the state at the time the menu is filled. The body is not told whether the
  // entry is now checked, so it has to work out from the workspace what to do.
  QAction* add_checked(QMenu* into, const QString& label, bool checked,
                       std::function<void(Workspace&)> body) {
    QAction* action = add(into, label, std::move(body));
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
  }

 private:
  QPointer<Workspace> guard_;
  QMenu* menu_;
};

void fill_single(MenuFiller& fill, QMenu* menu, const Item& item) {
  // Copied because `item` belongs to the caller and ends before an entry can run.
  const Id id = item.id;
  fill.add(ui_text(TextId::Open), [id](Workspace& ws) { emit ws.item_editor_requested(id); });
  if (item.kind == ItemKind::Bookmark) {
    // The link as it was when the menu opened.
    const std::string url = item.url;
    // The two link entries need the url alone, so they go straight to the menu without a workspace
    // guard.
    menu->addAction(qtext(ui_text(TextId::OpenInBrowser)), [url] { open_link(url); });
    menu->addAction(qtext(ui_text(TextId::CopyLink)), [url] { copy_link(url); });
    // At most one of the two marks is set: an asset with `screenshot` false marks the preview
    // entry, one with it true marks the screenshot entry, and a bookmark without an asset leaves
    // both unmarked.
    const bool screenshot = item.asset && item.asset->screenshot;
    fill.add_checked(menu, qtext(ui_text(TextId::UsePreviewImage)), item.asset && !screenshot,
                     [id](Workspace& ws) { refresh_metadata(ws, id); });
    fill.add_checked(menu, qtext(ui_text(TextId::UsePageScreenshot)), screenshot,
                     [id](Workspace& ws) { request_page_snapshot(ws, id); });
  }
  if (item.asset) {
    fill.add(ui_text(TextId::ShowOriginalInFolder),
             [id](Workspace& ws) { reveal_original(ws, id); });
  }
  fill.add(ui_text(TextId::Duplicate), [id](Workspace& ws) { duplicate_items(ws, id); });
  menu->addSeparator();
  // copy_items takes no id: it goes by the opened item or the selection at the time of the click,
  // unlike the entries above, which hold on to `id`.
  fill.add(ui_text(TextId::Copy), [](Workspace& ws) { copy_items(ws); });
}

// Offers a submenu of the board's tags, or just the new-tag entry when there is no board or it has
// no tags. Without a board the dialog gets an empty id.
void fill_tags(MenuFiller& fill, QMenu* menu, const Workspace& ws, const Board* board,
               const std::vector<Id>& targets) {
  const Id board_id = board ? board->id : Id();
  auto new_tag = [targets, board_id](Workspace& w) {
    open_new_tag_dialog({w.window(), w.library(), w.history()}, board_id, targets);
  };
  if (!board || board->tags.empty()) {
    fill.add(ui_text(TextId::AddTagMenu), new_tag);
    return;
  }
  QMenu* tags = menu->addMenu(qtext(ui_text(TextId::Tags)));
  for (const Tag* tag : sorted_tags(board->tags)) {
    // Checked only when every target carries the tag; a target missing from the library counts as
    // not carrying it. With three targets of which two have the tag, the entry is unchecked, and
    // choosing it adds the tag to the third.
    const bool checked = std::all_of(targets.begin(), targets.end(), [&](const Id& id) {
      const Item* item = ws.library().item(id);
      return item && carries(*item, tag->id);
    });
    const Id tag_id = tag->id;
    fill.add_checked(tags, plain_menu_text(qtext(tag->title)), checked,
                     [targets, tag_id](Workspace& w) { toggle_tag_on_items(w, targets, tag_id); });
  }
  tags->addSeparator();
  fill.add(tags, ui_text(TextId::NewTagMenu), new_tag);
}

void fill_move(MenuFiller& fill, QMenu* menu, const Workspace& ws, const Item& item,
               const std::vector<Id>& targets) {
  std::vector<const Board*> others;
  // Only the clicked item's board is left out. When the targets lie on several boards, the board
  // of another target is still offered.
  for (const Board* board : query::sorted_boards(ws.library())) {
    if (board->id != item.board) others.push_back(board);
  }
  // Returning before the submenu is made keeps an empty one out of the menu.
  if (others.empty()) return;
  QMenu* move = menu->addMenu(qtext(ui_text(TextId::MoveToBoard)));
  for (const Board* board : others) {
    const Id to = board->id;
    fill.add(move, plain_menu_text(qtext(board->title)),
             [targets, to](Workspace& w) { move_to_board(w, targets, to); });
  }
}

}  // namespace

QMenu* build_item_menu(Workspace& ws, const Id& item_id, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QString::fromStdString("context-menu-card-" + item_id.str()));
  if (!ws.selection().contains(item_id)) {
    ws.selection().select(item_id);
    ws.notify();
  }
  // Read after the selection is settled, so the clicked item is among the targets, and a single
  // target is the clicked item itself.
  const std::vector<Id> targets = ws.selection().ids();
  const Item* found = ws.library().item(item_id);
  if (!found) return menu;
  // A copy, so the filling below does not depend on the library's record staying in place.
  const Item item = *found;

  MenuFiller fill(ws, menu);
  if (targets.size() == 1) {
    fill_single(fill, menu, item);
  } else {
    fill.add(plural(TextId::CopyNItems, targets.size()), [](Workspace& w) { copy_items(w); });
    menu->addSeparator();
  }
  // The tags offered are those of the clicked item's board, also for a larger selection. A null
  // board is handled in fill_tags.
  fill_tags(fill, menu, ws, ws.library().board(item.board), targets);
  fill_move(fill, menu, ws, item, targets);
  menu->addSeparator();
  const std::string trash = targets.size() == 1 ? std::string(ui_text(TextId::MoveToTrash))
                                                : plural(TextId::MoveNItemsToTrash, targets.size());
  fill.add(trash, [targets](Workspace& w) { move_to_trash(w, targets); });
  return menu;
}

void item_context_menu(Workspace& ws, const Id& item, const std::string&, QPoint global) {
  QMenu* menu = build_item_menu(ws, item, ws.window());
  // The window is the menu's parent and would otherwise keep each closed menu until it is
  // destroyed itself.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // popup returns at once, so the entries are triggered after this function has ended.
  menu->popup(global);
}

void toggle_tag_on_items(Workspace& ws, const std::vector<Id>& targets, const Id& tag) {
  (void)ws.history().step(std::string(ui_text(TextId::TagLabel)),
                          [&] { return edits::toggle_tag(ws.library(), targets, tag); });
}

}  // namespace tessarine::app
