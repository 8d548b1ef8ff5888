// Saving what was typed into the open item without losing any version of it: the item's file is
// read again when another program changed it since the view loaded it, a version that clashes
// with the typed text is kept as a conflict copy, and an item that was removed meanwhile is
// written back, or becomes a new note when its board went with it.

#include "i18n/i18n.hpp"
#include "tessarine/adding/inbox.hpp"
#include "tessarine/base/clock.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/detail/edit_buffer.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/model/titles.hpp"
#include "tessarine/library/store/file_events.hpp"
#include "tessarine/library/store/file_stamp.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/open.hpp"
#include "tessarine/library/store/paths.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

constexpr std::string_view kLog = "Tessarine::ui::detail";

bool board_on_disk(const Library& library, const Id& board) {
  const Board* held = library.board(board);
  return held && !held->in_trash() &&
         store::file_stamp(store::board_json_path(library.root, board));
}

// The item with the texts a save writes, as save_item_edits stores them.
Item with_texts(Item item, const detail::DetailEdits& texts) {
  item.title = detail::stored_title(texts.title);
  item.brief = texts.description;
  item.text = texts.notes;
  if (item.kind == ItemKind::Bookmark) item.url = detail::stored_link(texts.link);
  item.updatedAt = now_ms();
  return item;
}

}  // namespace

std::optional<Stamp> Workspace::recorded_stamp(const Item& item) const {
  auto it = library().stamps.find(store::item_rel_path(item.board, item.id));
  if (it == library().stamps.end()) return std::nullopt;
  return it->second;
}

Status Workspace::save_typed_text(detail::EditBuffer& buffer, const Item& known,
                                  const detail::DetailEdits& typed) {
  if (!buffer.unsaved(typed)) return {};
  const std::filesystem::path file = store::item_path(library().root, known.board, known.id);
  const std::optional<Stamp> on_disk = store::file_stamp(file);
  if (on_disk != buffer.stamp()) {
    // Another program wrote or removed the file since the inputs were loaded (the watcher may
    // not have told yet): the library takes that version before anything is written over it.
    const Item* held = library().item(known.id);
    if (!held || !on_disk || on_disk != recorded_stamp(*held)) {
      store::ChangedPaths changed;
      changed.add({file.string()});
      changed.apply_all(library());
    }
    // What is typed after another version is an undo step of its own.
    changes_.note_detail_step();
  }
  const Item* item = library().item(known.id);
  if (!item) return keep_vanished_item(buffer, known, typed);

  const detail::SavePlan plan = buffer.plan(detail::item_texts(*item), typed);
  if (plan.keep_other_version) {
    // The notice names the item as the user knows it, with what they typed.
    const std::string title = display_title(with_texts(*item, plan.write));
    Result<Id> copy = store::keep_conflict_copy(library(), *item);
    if (!copy) {
      // Writing now would lose the other version: the typed text waits in the view.
      log::error(kLog, "{}", copy.error().message());
      show_toast(ToastKind::Error, copy.error().message());
      return std::move(copy).error();
    }
    show_toast(ToastKind::Info,
               fill_placeholders(ui_text(TextId::KeptOtherVersion),
                                 {{"title", title}, {"name", library().item(*copy)->title}}));
  }
  Status saved = save_item_edits(plan.write);
  if (!saved) return saved;
  if (const Item* stored = library().item(known.id))
    buffer.saved(typed, detail::item_texts(*stored), recorded_stamp(*stored));
  return {};
}

Status Workspace::keep_vanished_item(detail::EditBuffer& buffer, const Item& known,
                                     const detail::DetailEdits& typed) {
  const Item kept = with_texts(known, buffer.plan(detail::item_texts(known), typed).write);
  const std::string title = display_title(kept);
  if (board_on_disk(library(), known.board)) {
    if (Status saved = store::save_item(library(), kept); !saved) {
      const Error error = saved.error().context("saving item");
      log::error(kLog, "{}", error.message());
      show_toast(ToastKind::Error, error.message());
      return error;
    }
    library().items.insert_or_assign(kept.id, Cow<Item>(kept));
    buffer.saved(typed, detail::item_texts(kept), recorded_stamp(kept));
    log::info(kLog, "wrote back item {}, removed elsewhere with unsaved text", kept.id.str());
    show_toast(ToastKind::Info,
               fill_placeholders(ui_text(TextId::KeptDeletedItem), {{"title", title}}));
    library_changed();
    return {};
  }

  // Its board went too: the text becomes a note where new items go.
  std::optional<Id> board;
  if (view_state_->view().is_board() && board_on_disk(library(), view_state_->view().board))
    board = view_state_->view().board;
  const std::string_view inbox = ui_text(TextId::Inbox);
  if (!board) {
    board = adding::find_inbox_board(library(), inbox);
    if (board && !board_on_disk(library(), *board)) board.reset();
  }
  Result<Id> added = Error("no board");
  if (!board) {
    Result<Id> created = edits::create_board(library(), std::string(inbox));
    if (created)
      board = *created;
    else
      added = std::move(created).error();
  }
  if (board) {
    Item note = Item::create(*board, ItemKind::Note);
    note.title = kept.title;
    note.text = detail::note_text_of(typed);
    added = edits::add_item(library(), std::move(note), std::nullopt);
  }
  if (!added) {
    const Error error = added.error().context("saving item");
    log::error(kLog, "{}", error.message());
    show_toast(ToastKind::Error, error.message());
    return error;
  }
  buffer.saved(typed, typed, std::nullopt);
  log::info(kLog, "saved the unsaved text of item {} as note {}: its board was removed",
            known.id.str(), added->str());
  show_toast(ToastKind::Info,
             fill_placeholders(ui_text(TextId::SavedAsNewNote),
                               {{"title", title}, {"board", library().board(*board)->title}}));
  // The view shows an item that is gone; the new note opens in its place.
  if (QPointer<DetailView> gone = take_detail()) {
    gone->hide();
    gone->deleteLater();
  }
  selection_->set({*added});
  const Id note_id = *added;
  QMetaObject::invokeMethod(
      this, [this, note_id] { emit item_editor_requested(note_id); }, Qt::QueuedConnection);
  library_changed();
  return {};
}

}  // namespace tessarine::app
