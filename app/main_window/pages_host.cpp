/*
 * Stands between the boards home, the trash page and the workspace. Reads go straight to the
 * workspace, while changes to boards and items mostly run as labelled history steps; the rest open
 * dialogs, switch the view or emit a command for handlers elsewhere. Attached pages sync again
 * whenever the workspace signals a refresh. Only a reference to the workspace is kept, so it must
 * outlive this host.
 */
#include "main_window/pages_host.hpp"

#include <QPointer>

#include "adding/add_content.hpp"
#include "board/board_dialogs.hpp"
#include "home/boards_home.hpp"
#include "i18n/i18n.hpp"
#include "items/item_commands.hpp"
#include "tessarine/base/clock.hpp"
#include "tessarine/library/edits/board_card_edits.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/edits/trash_edits.hpp"
#include "tessarine/library/query/item_index.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "trash/trash_page.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

PagesHost::PagesHost(Workspace& workspace) : ws_(workspace) {}

// Qt drops the connection when either side is destroyed, so there is no matching detach.
void PagesHost::attach(BoardsHome& home) {
  QObject::connect(&ws_, &Entity::refreshed, &home, &BoardsHome::sync);
}

void PagesHost::attach(TrashPage& trash) {
  QObject::connect(&ws_, &Entity::refreshed, &trash, &TrashPage::sync);
}

const Library& PagesHost::library() const { return ws_.library(); }
uint64_t PagesHost::revision() const { return ws_.revision(); }

home::BoardCardFacts PagesHost::board_card(const Id& board) const {
  const query::ItemIndex::BoardCard card = ws_.item_index().board_card(board);
  // The preview starts as nullopt and stays so when the index has none, which lets the page tell a
  // board without a preview from one that has it.
  home::BoardCardFacts facts{card.live_items, std::nullopt};
  if (card.preview) facts.preview = *card.preview;
  return facts;
}
const std::string& PagesHost::search_text() const { return ws_.view_state().search_text(); }
ImageLru& PagesHost::image_lru() const { return ws_.enrichment().image_lru(); }

enrich::CardImage PagesHost::card_image(const Item& item) const {
  return enrich::card_image_now(ws_.enrichment().enrich(), item,
                                store::asset_path(ws_.library(), item));
}

void PagesHost::open_board(const Id& board) { ws_.set_view(board::MainView::board_view(board)); }

// The step's status is dropped, so a failed change is not reported from here; trash_board, in
// contrast, tests it.
void PagesHost::toggle_star(const Id& board) {
  (void)ws_.history().step(std::string(ui_text(TextId::LabelChange)),
                           [&] { return edits::toggle_board_star(ws_.library(), board); });
}

void PagesHost::rename_board(const Id& board) {
  open_rename_board_dialog({ws_.window(), ws_.library(), ws_.history()}, board);
}

void PagesHost::choose_board_emoji(const Id& board) {
  open_board_emoji_dialog({ws_.window(), ws_.library(), ws_.history()}, board);
}

void PagesHost::export_board(const Id& board) {
  // The command carries no board id, so the board has to be the shown one before the export is
  // requested. The window stays on it afterwards.
  ws_.set_view(board::MainView::board_view(board));
  emit ws_.command_requested(Command::ExportBoard);
}

void PagesHost::trash_board(const Id& board_id) {
  const Board* board = ws_.library().board(board_id);
  // The title is taken before the edit, so the toast does not rely on the board pointer once the
  // library has changed. An unknown id gives an empty title.
  const std::string title = board ? board->title : std::string();
  const TimeMs when = now_ms();
  Status status = ws_.history().step(std::string(ui_text(TextId::LabelDeleteBoard)), [&] {
    return tessarine::edits::trash_board(ws_.library(), board_id, when);
  });
  // After a failed edit the view stays as it is and no toast claims that the board was moved.
  if (!status) return;
  // Only a window showing the trashed board is sent to the boards home; when the board is trashed
  // from another view, that view stays.
  if (ws_.view_state().view() == board::MainView::board_view(board_id))
    ws_.set_view(board::MainView::boards());
  ws_.show_toast(ToastKind::Info,
                 fill_placeholders(ui_text(TextId::TitleMovedToTrash), {{"title", title}}));
}

void PagesHost::files_dropped(const std::vector<std::filesystem::path>& paths,
                              std::optional<Id> board) {
  // Dropped on a card: that board's items, never the shown board's or the Inbox's.
  add_paths(ws_, paths, board);
}

void PagesHost::items_dropped(const std::vector<Id>& items, const Id& board) {
  move_to_board(ws_, items, board);
}

void PagesHost::pictures_wanted(const std::vector<Id>& items) {
  // Ids whose item is no longer in the library are skipped: of three ids with one gone, two
  // pictures are asked for. The returned source is not used here; card_image is what hands
  // pictures to the page.
  for (const Id& id : items) {
    if (const Item* item = ws_.library().item(id)) {
      (void)enrich::card_image_source(ws_.enrichment().enrich(), *item,
                                      store::asset_path(ws_.library(), *item));
    }
  }
}

void PagesHost::new_board() {
  open_new_board_dialog({ws_.window(), ws_.library(), ws_.history()},
                        [ws = QPointer<Workspace>(&ws_)](const Id& board) {
                          // The dialog may answer after the workspace has gone; the new board is
                          // then not shown.
                          if (ws) ws->set_view(board::MainView::board_view(board));
                        });
}

// This asks for the archive import, whose panel takes files and folders, and not for the import of
// an earlier library.
void PagesHost::import_library() { emit ws_.command_requested(Command::ImportArchive); }

void PagesHost::restore_board(const Id& board) {
  (void)ws_.history().step(std::string(ui_text(TextId::LabelChange)),
                           [&] { return tessarine::edits::restore_board(ws_.library(), board); });
}

void PagesHost::restore_item(const Id& item) {
  (void)ws_.history().step(std::string(ui_text(TextId::LabelChange)),
                           [&] { return tessarine::edits::restore_item(ws_.library(), item); });
}

void PagesHost::purge_board(const Id& board) {
  (void)ws_.history().step(std::string(ui_text(TextId::LabelChange)),
                           [&] { return tessarine::edits::purge_board(ws_.library(), board); });
}

// The return type is spelled out because `return {}` gives the lambda nothing to deduce from. The
// step is told of success whatever the edit did.
void PagesHost::purge_item(const Id& item) {
  (void)ws_.history().step(std::string(ui_text(TextId::LabelChange)), [&]() -> Status {
    tessarine::edits::purge_item(ws_.library(), item);
    return {};
  });
}

// The whole emptying is a single history step, however many boards and items it removes.
void PagesHost::empty_trash() {
  (void)ws_.history().step(std::string(ui_text(TextId::LabelChange)),
                           [&] { return tessarine::edits::empty_trash(ws_.library()); });
}

}  // namespace tessarine::app
